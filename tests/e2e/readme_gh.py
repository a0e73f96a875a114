#!/usr/bin/env python3
"""A stand-in for `gh api` that keeps the issues of one GitHub repository in
the JSON file named by TOUR_GH_STATE, for the README's tour. It answers the
four issue calls tvw makes; its first new issue is number 41, as on a
repository that already has forty."""

import json
import os
import re
import sys

FIRST_NUMBER = 41


def issue(repo, number, fields):
    return {"id": 5000000007 + 1000 * number, "number": number, "state": fields["state"],
            "title": fields["title"], "body": fields["body"],
            "html_url": f"https://github.com/{repo}/issues/{number}"}


def main(arguments):
    if arguments[:1] != ["api"]:
        sys.exit("only `gh api` is stood in for")
    path = arguments[1]
    method = arguments[arguments.index("--method") + 1] if "--method" in arguments else "GET"
    body = json.load(sys.stdin) if "--input" in arguments else None
    state_path = os.environ["TOUR_GH_STATE"]
    state = {"issues": {}, "children": {}}
    if os.path.exists(state_path):
        with open(state_path) as source:
            state = json.load(source)
    match = re.fullmatch(r"/repos/([^/]+/[^/]+)/issues(?:/(\d+))?(/sub_issues)?", path)
    if not match:
        sys.exit("gh: Not Found (HTTP 404)")
    repo, number, sub_issues = match.groups()
    issues, children = state["issues"], state["children"]
    if number is None and method == "POST":
        number = str(FIRST_NUMBER + len(issues))
        issues[number] = {"title": body["title"], "body": body["body"], "state": "open"}
        answer = issue(repo, int(number), issues[number])
    elif number in issues and not sub_issues and method == "PATCH":
        issues[number].update({key: body[key] for key in ("title", "body", "state")})
        answer = issue(repo, int(number), issues[number])
    elif number in issues and sub_issues and method == "GET":
        answer = [issue(repo, int(child), issues[child]) for child in children.get(number, [])]
    elif number in issues and sub_issues and method == "POST":
        child = str((body["sub_issue_id"] - 5000000007) // 1000)
        children.setdefault(number, []).append(child)
        answer = issue(repo, int(number), issues[number])
    else:
        sys.exit("gh: Not Found (HTTP 404)")
    with open(state_path, "w") as out:
        json.dump(state, out)
    json.dump(answer, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1:])
