#!/usr/bin/env python3
"""Tavrin Workflow commit hook.

When a commit stages changes to a workstream or a patch, the first
`updated:` line of its status file is set to today's date (UTC) and the file
is staged again, so that the date travels with the commit. The hook never
stops a commit: whatever goes wrong, it exits with status 0.
"""

import datetime
import os
import re
import subprocess
import sys

WORKSTREAM_RE = re.compile(r"^workflow/workstreams/([^/]+)/")
PATCH_RE = re.compile(r"^workflow/patches/([^/]+\.md)$")
# The white space after the colon never runs past the end of its line, so a
# bare "updated:" line is no match and the search goes on below it.
UPDATED_RE = re.compile(r"^(updated:[^\S\n]*)(.+)$", re.MULTILINE)


class GitFailure(Exception):
    """Git ran and ended without success."""


class GitUnavailable(Exception):
    """Git could not be started."""


def run_git(args, cwd=None):
    """Git's standard output, white space removed at both ends."""
    try:
        completed = subprocess.run(["git", *args], cwd=cwd, capture_output=True, check=False)
    except OSError as error:
        raise GitUnavailable(str(error)) from error
    if completed.returncode != 0:
        message = completed.stderr.decode("utf-8", errors="replace").strip()
        raise GitFailure(message or f"git {args[0]} exited with status {completed.returncode}")
    # Paths come back as the file system spells them, whatever their bytes.
    return os.fsdecode(completed.stdout).strip()


def repo_root():
    """The work-tree root; every later git command runs there."""
    return run_git(["rev-parse", "--show-toplevel"])


def today():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")


def touch_status_file(root, relative_path):
    """Sets the first `updated` line to today and stages the file; True when it changed."""
    path = os.path.join(root, relative_path)
    with open(path, encoding=None) as source:
        text = source.read()
    date = today()
    updated = UPDATED_RE.sub(lambda match: match.group(1) + date, text, count=1)
    if updated == text:
        return False
    with open(path, "w", encoding=None, newline="\n") as target:
        target.write(updated)
    run_git(["add", relative_path], cwd=root)
    return True


def warn(relative_path, reason):
    print(f"Tavrin Workflow: could not update {relative_path}: {reason}", file=sys.stderr)


def touch_and_report(root, relative_path):
    try:
        changed = touch_status_file(root, relative_path)
    except OSError as error:
        warn(relative_path, error.strerror or error)
        return
    except UnicodeError as error:
        warn(relative_path, error)
        return
    except GitFailure as error:
        warn(relative_path, f"git add failed: {error}")
        return
    if changed:
        print(f"Updated {relative_path}")


def main():
    try:
        root = repo_root()
        staged = run_git(["diff", "--cached", "--name-only", "--diff-filter=ACMR"], cwd=root).splitlines()
    except GitFailure:
        return 0

    # Folders in the order git first lists them, each with its staged paths.
    workstreams = {}
    patches = []
    for path in staged:
        workstream = WORKSTREAM_RE.match(path)
        if workstream:
            workstreams.setdefault(workstream.group(1), set()).add(path)
        if PATCH_RE.match(path):
            patches.append(path)

    for folder, paths in workstreams.items():
        status_path = f"workflow/workstreams/{folder}/STATUS.md"
        if paths == {status_path}:
            continue
        if not os.path.isfile(os.path.join(root, status_path)):
            continue
        touch_and_report(root, status_path)

    for patch_path in sorted(patches):
        if not os.path.isfile(os.path.join(root, patch_path)):
            continue
        touch_and_report(root, patch_path)
    return 0


if __name__ == "__main__":
    # Names that are not valid in the output's encoding are still shown.
    sys.stdout.reconfigure(errors="replace")
    sys.stderr.reconfigure(errors="replace")
    try:
        sys.exit(main())
    except GitUnavailable as error:
        print(f"Tavrin Workflow: could not run git: {error}", file=sys.stderr)
        sys.exit(0)
    except Exception as error:  # a date is not worth a refused commit
        print(f"Tavrin Workflow: commit hook failed: {error}", file=sys.stderr)
        sys.exit(0)
