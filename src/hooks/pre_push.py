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
# \Z rather than $, which would also match before a line feed that ends a name.
PATCH_RE = re.compile(r"^workflow/patches/([^/]+\.md)\Z")
# What a terminal would act on instead of showing: C0 controls but the tab,
# DEL and C1 controls.
CONTROL_RE = re.compile(r"[\x00-\x08\x0a-\x1f\x7f-\x9f]")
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
    """Git's standard output as the file system spells it."""
    try:
        completed = subprocess.run(["git", *args], cwd=cwd, capture_output=True, check=False)
    except OSError as error:
        raise GitUnavailable(str(error)) from error
    if completed.returncode != 0:
        raise GitFailure(completed.stderr.decode("utf-8", errors="replace").strip())
    return os.fsdecode(completed.stdout)


def git_value(args, cwd=None):
    """Git's standard output, white space removed at both ends."""
    return run_git(args, cwd=cwd).strip()


def repo_root():
    """The work-tree root; every later git command runs there."""
    return git_value(["rev-parse", "--show-toplevel"])


def find_base(root, local_sha):
    """The common ancestor with the first candidate base ref that has one, or None."""
    for candidate in BASE_CANDIDATES:
        try:
            git_value(["rev-parse", "--verify", candidate], cwd=root)
            return git_value(["merge-base", local_sha, candidate], cwd=root)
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
        # Unquoted, whatever characters the paths hold.
        listed = run_git(["diff", "--name-only", "-z", revisions], cwd=root)
    except GitFailure:
        return []
    return [path for path in listed.split("\0") if path]


def tracked_item(path):
    """The item a repository-relative path belongs to, as (kind, name, status file), or None.

    Any path inside a workstream folder belongs to the workstream, whose
    status file is the folder's STATUS.md; a Markdown file directly in
    workflow/patches is a patch and its own status file.
    """
    if workstream := WORKSTREAM_RE.match(path):
        folder = workstream.group(1)
        return ("workstream", folder, f"workflow/workstreams/{folder}/STATUS.md")
    if patch := PATCH_RE.match(path):
        return ("patch", patch.group(1), path)
    return None


def reminds(path):
    """The item a changed path reminds of, as (kind, name), or None.

    A change to a status file is what the reminder asks for, so a workstream
    path that ends with "/STATUS.md" reminds of nothing.
    """
    item = tracked_item(path)
    if item is None or (item[0] == "workstream" and path.endswith("/STATUS.md")):
        return None
    return item[:2]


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


def encoded(line):
    try:
        return os.fsencode(line)
    except UnicodeEncodeError:
        return line.encode("utf-8", errors="replace")


def printable(data):
    """What a terminal is shown of `data`: a tab as a blank, other controls and invalid UTF-8 as U+FFFD."""
    text = data.decode("utf-8", errors="replace").replace("\t", " ")
    return CONTROL_RE.sub("\ufffd", text).encode("utf-8")


def show(stream, line):
    """Writes `line` and a line feed; on a terminal in its printable form, so
    that no name can move the cursor or forge a line. A pipe gets the bytes."""
    data = encoded(line)
    if stream.isatty():
        data = printable(data)
    stream.buffer.write(data + b"\n")
    stream.buffer.flush()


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
            item = reminds(path)
            if item is None:
                continue
            kind, name = item
            (workstreams if kind == "workstream" else patches).add(name)

    if workstreams or patches:
        for line in reminder(workstreams, patches):
            show(sys.stdout, line)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except GitUnavailable as error:
        show(sys.stderr, f"Tavrin Workflow: could not run git: {error}")
        sys.exit(0)
    except Exception as error:  # a reminder is not worth a refused push
        show(sys.stderr, f"Tavrin Workflow: push hook failed: {error}")
        sys.exit(0)
