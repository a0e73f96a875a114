#!/usr/bin/env python3
"""Tavrin Workflow commit hook.

When a commit stages changes to a workstream or a patch, the first
`updated:` line of its status file is set to today's date (UTC) and the file
is staged again, so that the date travels with the commit. The hook never
stops a commit: whatever goes wrong, it exits with status 0.
"""

import datetime
import errno
import os
import random
import re
import signal
import stat
import string
import subprocess
import sys

WORKSTREAM_RE = re.compile(r"^workflow/workstreams/([^/]+)/")
# \Z rather than $, which would also match before a line feed that ends a name.
PATCH_RE = re.compile(r"^workflow/patches/([^/]+\.md)\Z")
# The white space after the colon never runs past the end of its line, so a
# bare "updated:" line is no match and the search goes on below it.
UPDATED_RE = re.compile(r"^(updated:[^\S\n]*)(.+)$", re.MULTILINE)
# What a terminal would act on instead of showing: C0 controls but the tab,
# DEL and C1 controls.
CONTROL_RE = re.compile(r"[\x00-\x08\x0a-\x1f\x7f-\x9f]")


class GitFailure(Exception):
    """Git ran and ended without success."""


class GitUnavailable(Exception):
    """Git could not be started."""


class OutsideRepository(Exception):
    """A path that leads out of the work tree once its links are followed."""


class Interrupted(BaseException):
    """A termination signal, raised so that a temporary file is removed on the way out."""


def run_git(args, cwd=None):
    """Git's standard output as the file system spells it."""
    try:
        completed = subprocess.run(["git", *args], cwd=cwd, capture_output=True, check=False)
    except OSError as error:
        raise GitUnavailable(str(error)) from error
    if completed.returncode != 0:
        message = completed.stderr.decode("utf-8", errors="replace").strip()
        raise GitFailure(message or f"git {args[0]} exited with status {completed.returncode}")
    # Paths come back as the file system spells them, whatever their bytes.
    return os.fsdecode(completed.stdout)


def git_paths(args, cwd):
    """The paths of a `-z` listing: unquoted, whatever characters they hold."""
    return [path for path in run_git(args, cwd=cwd).split("\0") if path]


def repo_root():
    """The work-tree root; every later git command runs there."""
    return run_git(["rev-parse", "--show-toplevel"]).strip()


def today():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")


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


def inside(root, path):
    return os.path.commonpath([root, path]) == root


def temporary_name(target):
    """`target` + ".tmp-" and six random letters or digits, beside it."""
    return target + ".tmp-" + "".join(random.choices(string.ascii_letters + string.digits, k=6))


def open_temporary(target):
    # Enough tries that names taken by others never decide the outcome.
    for _ in range(100):
        name = temporary_name(target)
        try:
            # Readable by the owner alone until it has the replaced file's bits.
            return os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o600), name
        except FileExistsError:
            continue
    raise FileExistsError(f"no free temporary name beside {target}")


def replace_file(target, text):
    """Writes `text` to a temporary file beside `target` and renames it over.

    A full disk, a file-size limit or a kill mid-write thus never leaves a
    half-written status file; the temporary file is removed on failure.
    There is no fsync: it would cost more than all the rest of a touch, and
    the commit that carries the file is written by git without one either.
    """
    # A file the user may not write stays refused, as an in-place write would be.
    if not os.access(target, os.W_OK):
        raise PermissionError(errno.EACCES, os.strerror(errno.EACCES), target)
    bits = stat.S_IMODE(os.stat(target).st_mode)
    descriptor, temporary = open_temporary(target)
    try:
        with open(descriptor, "w", encoding=None, newline="\n") as output:
            output.write(text)
            output.flush()
            os.fchmod(output.fileno(), bits)
        os.replace(temporary, target)
        temporary = None
    finally:
        if temporary is not None:
            try:
                os.unlink(temporary)
            except OSError:
                pass


def touch_status_file(root, real_root, relative_path):
    """Sets the first `updated` line to today; True when the file changed.

    `real_root` is `root` with its links resolved: links are followed, but
    never out of the work tree.
    """
    target = os.path.realpath(os.path.join(root, relative_path))
    if not inside(real_root, target):
        raise OutsideRepository()
    with open(target, encoding=None) as source:
        text = source.read()
    date = today()
    updated = UPDATED_RE.sub(lambda match: match.group(1) + date, text, count=1)
    if updated == text:
        return False
    replace_file(target, updated)
    return True


def argument_budget():
    """Bytes of paths one git command line may carry besides the environment."""
    try:
        limit = os.sysconf("SC_ARG_MAX")
    except (OSError, ValueError):
        limit = 128 * 1024
    environment = sum(len(os.fsencode(key)) + len(os.fsencode(value)) + 2 + 8 for key, value in os.environ.items())
    # Room for git's own arguments, and for what git adds when it runs itself.
    return max(4096, (limit - environment) // 2)


def chunks(paths, budget):
    """`paths` in order, cut into runs whose arguments fit in `budget` bytes."""
    run, size = [], 0
    for path in paths:
        # The bytes, the terminating zero and the pointer to it.
        cost = len(os.fsencode(path)) + 1 + 8
        if run and size + cost > budget:
            yield run
            run, size = [], 0
        run.append(path)
        size += cost
    if run:
        yield run


def stage(root, paths):
    """Stages `paths` with as few `git add` runs as the command line allows.

    Each run rewrites the whole index, so one run per file is what made a
    large commit slow. A failed batch is retried file by file, so that the
    failure is told against the file it belongs to. Returns the failure of
    each path that could not be staged.
    """
    failures = {}
    for run in chunks(paths, argument_budget()):
        try:
            run_git(["--literal-pathspecs", "add", "--", *run], cwd=root)
        except GitFailure:
            for path in run:
                try:
                    run_git(["--literal-pathspecs", "add", "--", path], cwd=root)
                except GitFailure as error:
                    failures[path] = error
    return failures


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


def warn(relative_path, reason):
    show(sys.stderr, f"Tavrin Workflow: could not update {relative_path}: {reason}")


def touch_all(root, paths):
    """Touches each file, then stages the changed ones together; reports each in order."""
    outcomes = []
    real_root = os.path.realpath(root)
    for relative_path in paths:
        try:
            changed = touch_status_file(root, real_root, relative_path)
        except OutsideRepository:
            outcomes.append((relative_path, "it lies outside the repository once links are followed"))
            continue
        except OSError as error:
            outcomes.append((relative_path, error.strerror or error))
            continue
        except UnicodeError as error:
            outcomes.append((relative_path, error))
            continue
        if changed:
            outcomes.append((relative_path, None))

    failures = stage(root, [path for path, reason in outcomes if reason is None])
    for relative_path, reason in outcomes:
        if relative_path in failures:
            warn(relative_path, f"git add failed: {failures[relative_path]}")
        elif reason is not None:
            warn(relative_path, reason)
        else:
            show(sys.stdout, f"Updated {relative_path}")


def main():
    try:
        root = repo_root()
        staged = git_paths(["diff", "--cached", "--name-only", "-z", "--diff-filter=ACMR"], root)
    except GitFailure:
        return 0

    # Status files of workstreams in the order git first lists them, each
    # with its staged paths.
    workstreams = {}
    patches = []
    for path in staged:
        item = tracked_item(path)
        if item is None:
            continue
        kind, _name, status_path = item
        if kind == "workstream":
            workstreams.setdefault(status_path, set()).add(path)
        else:
            patches.append(path)

    # A status file staged alone is left as the user staged it.
    touched = [status_path for status_path, paths in workstreams.items() if paths != {status_path}]
    touched += sorted(patches)
    touch_all(root, [path for path in touched if os.path.isfile(os.path.join(root, path))])
    return 0


def interrupt(signum, _frame):
    raise Interrupted(signum)


if __name__ == "__main__":
    for name in ("SIGTERM", "SIGHUP"):
        signal.signal(getattr(signal, name), interrupt)
    try:
        sys.exit(main())
    except GitUnavailable as error:
        show(sys.stderr, f"Tavrin Workflow: could not run git: {error}")
        sys.exit(0)
    except Interrupted as interruption:
        sys.exit(128 + interruption.args[0])
    except Exception as error:  # a date is not worth a refused commit
        show(sys.stderr, f"Tavrin Workflow: commit hook failed: {error}")
        sys.exit(0)
