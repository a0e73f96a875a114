#!/usr/bin/env python3
"""Tavrin Workflow push hook.

When a push carries changes to workstreams or patches, it lists the status
files to review before the work is called done. It only reminds: the push
always goes ahead.
"""

import os
import re
import subprocess
import sys

WORKSTREAM_RE = re.compile(r"^workflow/workstreams/([^/]+)/")
PATCH_RE = re.compile(r"^workflow/patches/([^/]+\.md)$")
# The object name git gives a ref that does not exist on one side.
ZERO_SHA = "0" * 40
BASE_CANDIDATES = (
    "refs/remotes/origin/main",
    "refs/remotes/origin/master",
    "refs/heads/main",
    "refs/heads/master",
)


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
        raise GitFailure(completed.stderr.decode("utf-8", errors="replace").strip())
    return os.fsdecode(completed.stdout).strip()


def repo_root():
    """The work-tree root; every later git command runs there."""
    return run_git(["rev-parse", "--show-toplevel"])


def find_base(root, local_sha):
    """The common ancestor with the first candidate base ref that has one, or None."""
    for candidate in BASE_CANDIDATES:
        try:
            run_git(["rev-parse", "--verify", candidate], cwd=root)
            return run_git(["merge-base", local_sha, candidate], cwd=root)
        except GitFailure:
            continue
    return None


def changed_paths(root, local_sha, remote_sha):
    if local_sha == ZERO_SHA:
        return []
    if remote_sha == ZERO_SHA:
        base = find_base(root, local_sha)
        if base is None:
            return []
        revisions = f"{base}..{local_sha}"
    else:
        revisions = f"{remote_sha}..{local_sha}"
    try:
        listed = run_git(["diff", "--name-only", revisions], cwd=root)
    except GitFailure:
        return []
    return [path for path in listed.splitlines() if path]


def reminder(workstreams, patches):
    lines = ["Tavrin Workflow reminder:"]
    lines += [f"- Review workflow/workstreams/{folder}/STATUS.md" for folder in sorted(workstreams)]
    lines += [f"- Review workflow/patches/{name}" for name in sorted(patches)]
    if workstreams:
        lines.append("- If this push leads to a PR that completes the workstream, update STATUS.md to completed.")
    if patches:
        lines.append("- If this push leads to a PR that completes the patch, update its status to completed.")
    lines.append("- Add `prs` metadata when the PR number is known.")
    return lines


def main():
    try:
        root = repo_root()
    except GitFailure:
        return 0

    workstreams = set()
    patches = set()
    for line in sys.stdin.read().splitlines():
        fields = line.split()
        if len(fields) != 4:
            continue
        _local_ref, local_sha, _remote_ref, remote_sha = fields
        for path in changed_paths(root, local_sha, remote_sha):
            # A change to a status file itself is what the reminder asks for.
            workstream = WORKSTREAM_RE.match(path)
            if workstream and not path.endswith("/STATUS.md"):
                workstreams.add(workstream.group(1))
            elif patch := PATCH_RE.match(path):
                patches.add(patch.group(1))

    if workstreams or patches:
        for line in reminder(workstreams, patches):
            print(line)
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
    except Exception as error:  # a reminder is not worth a refused push
        print(f"Tavrin Workflow: push hook failed: {error}", file=sys.stderr)
        sys.exit(0)
