"""The git hooks as `tvw hooks` installs them, run by real git on real commits and pushes."""

import datetime
import importlib.util
import json
import os
import pty
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import tty
import unittest

TVW = os.environ.get("TVW", "")
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "..", "..", "src", "hooks")
CHANGED_PATHS = os.path.join(HERE, "..", "data", "changed_paths.json")

OLD = "2020-01-02"
REMINDER_WORKSTREAM = "- If this push leads to a PR that completes the workstream, update STATUS.md to completed."
REMINDER_PATCH = "- If this push leads to a PR that completes the patch, update its status to completed."
REMINDER_PRS = "- Add `prs` metadata when the PR number is known."

# Git reads no configuration of the machine's or the user's own.
GIT_ENV = dict(
    os.environ,
    GIT_CONFIG_NOSYSTEM="1",
    GIT_CONFIG_GLOBAL=os.devnull,
    GIT_AUTHOR_NAME="Test",
    GIT_AUTHOR_EMAIL="test@example.com",
    GIT_COMMITTER_NAME="Test",
    GIT_COMMITTER_EMAIL="test@example.com",
)


def today():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d")


def status_text(updated):
    return f"---\nstatus: open\nsummary: Work in progress.\nupdated: {updated}\n---\n\n# Status\n"


def load_script(file_name):
    """A hook script as a module, its `main` not run and no bytecode left beside it."""
    spec = importlib.util.spec_from_file_location(file_name.removesuffix(".py"), os.path.join(SOURCES, file_name))
    module = importlib.util.module_from_spec(spec)
    writes_bytecode, sys.dont_write_bytecode = sys.dont_write_bytecode, True
    try:
        spec.loader.exec_module(module)
    finally:
        sys.dont_write_bytecode = writes_bytecode
    return module


def on_terminal(arguments, cwd, env):
    """Runs a program with its standard output and error on a terminal; its exit status and what the terminal got."""
    master, slave = pty.openpty()
    # Raw, so that the terminal passes line feeds on as they are.
    tty.setraw(slave)
    process = subprocess.Popen(arguments, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
    os.close(slave)
    received = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the other side is closed
            break
        if not chunk:
            break
        received += chunk
    os.close(master)
    return process.wait(timeout=60), received


@unittest.skipUnless(TVW, "TVW must name the built tvw")
class Base(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tavrin-hooks-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.repo = os.path.join(self.scratch, "repo")
        self.git("init", "-q", "-b", "main", self.repo, cwd=self.scratch)
        self.tvw_ok("init")

    def git(self, *arguments, cwd=None, check=True, input=None):
        result = subprocess.run(
            ["git", *arguments],
            cwd=cwd or self.repo,
            env=GIT_ENV,
            capture_output=True,
            text=True,
            errors="replace",
            timeout=60,
            input=input,
            stdin=None if input is not None else subprocess.DEVNULL,
        )
        if check and result.returncode != 0:
            self.fail(f"git {' '.join(arguments)} failed: {result.stderr}")
        return result

    def tvw(self, *arguments):
        return subprocess.run(
            [TVW, *arguments], cwd=self.repo, env=GIT_ENV, capture_output=True, text=True, timeout=60,
            stdin=subprocess.DEVNULL,
        )

    def tvw_ok(self, *arguments):
        result = self.tvw(*arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def path(self, relative):
        return os.path.join(self.repo, relative)

    def write(self, relative, text):
        os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
        with open(self.path(relative), "w", encoding="utf-8", newline="") as file:
            file.write(text)

    def read(self, relative):
        with open(self.path(relative), encoding="utf-8", newline="") as file:
            return file.read()

    def committed(self, relative, revision="HEAD"):
        return self.git("show", f"{revision}:{relative}").stdout

    def commit(self, *paths, message="change"):
        """Stages `paths` and commits; git's combined output, where the hooks' lines go."""
        self.git("add", "--", *paths)
        result = self.git("commit", "-q", "-m", message, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout + result.stderr

    def hooks_lines(self, output):
        return [line for line in output.splitlines() if line.startswith(("Updated ", "Tavrin Workflow"))]


class CommitHookTest(Base):
    def setUp(self):
        super().setUp()
        self.tvw_ok("new", "Alpha")
        self.write("workflow/workstreams/001-alpha/STATUS.md", status_text(OLD))
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "start", "--no-verify")
        self.tvw_ok("hooks")

    def test_a_staged_spec_dates_and_stages_its_status_file(self):
        self.write("workflow/workstreams/001-alpha/spec.md", "# Spec\n\nMore.\n")
        # An unstaged edit of the status file goes into the commit with the date.
        self.write("workflow/workstreams/001-alpha/STATUS.md", status_text(OLD) + "Note.\n")
        output = self.commit("workflow/workstreams/001-alpha/spec.md")
        self.assertEqual(self.hooks_lines(output), ["Updated workflow/workstreams/001-alpha/STATUS.md"])
        expected = status_text(today()) + "Note.\n"
        self.assertEqual(self.committed("workflow/workstreams/001-alpha/STATUS.md"), expected)
        self.assertEqual(self.read("workflow/workstreams/001-alpha/STATUS.md"), expected)
        self.assertEqual(self.git("status", "--porcelain").stdout, "")

    def test_a_status_file_staged_alone_is_left_as_staged(self):
        self.write("workflow/workstreams/001-alpha/STATUS.md", status_text(OLD).replace("Work", "Done"))
        output = self.commit("workflow/workstreams/001-alpha/STATUS.md")
        self.assertEqual(self.hooks_lines(output), [])
        self.assertIn(f"updated: {OLD}\n", self.committed("workflow/workstreams/001-alpha/STATUS.md"))

    def test_patches_directly_in_the_folder_only(self):
        self.write("workflow/patches/0001-fix.md", status_text(OLD))
        self.write("workflow/patches/old/0002-archived.md", status_text(OLD))
        self.write("workflow/patches/notes.txt", f"updated: {OLD}\n")
        output = self.commit("workflow/patches")
        self.assertEqual(self.hooks_lines(output), ["Updated workflow/patches/0001-fix.md"])
        self.assertEqual(self.committed("workflow/patches/0001-fix.md"), status_text(today()))
        self.assertEqual(self.committed("workflow/patches/old/0002-archived.md"), status_text(OLD))
        self.assertEqual(self.committed("workflow/patches/notes.txt"), f"updated: {OLD}\n")

    def test_the_first_updated_line_with_a_value_is_replaced_whole(self):
        cases = {
            "quoted with a comment": (
                f"---\nupdated:   '{OLD}' # set by hand\n---\n",
                f"---\nupdated:   {today()}\n---\n",
            ),
            "bare key then a later line": (
                f"---\nupdated:\nsummary: x\n---\nupdated: {OLD}\nupdated: {OLD}\n",
                f"---\nupdated:\nsummary: x\n---\nupdated: {today()}\nupdated: {OLD}\n",
            ),
            "CR LF line ends": (f"---\r\nupdated: {OLD}\r\n---\r\n", f"---\nupdated: {today()}\n---\n"),
        }
        for number, (name, (before, after)) in enumerate(cases.items(), 1):
            with self.subTest(name):
                relative = f"workflow/patches/000{number}-case.md"
                self.write(relative, before)
                output = self.commit(relative)
                self.assertEqual(self.hooks_lines(output), [f"Updated {relative}"])
                self.assertEqual(self.committed(relative), after)

    def test_a_date_already_today_is_not_written(self):
        relative = "workflow/patches/0001-fresh.md"
        self.write(relative, status_text(today()))
        self.git("add", relative)
        self.git("commit", "-q", "-m", "fresh", "--no-verify")
        self.write(relative, status_text(today()) + "More.\n")
        before = os.stat(self.path(relative)).st_mtime_ns
        output = self.commit(relative)
        self.assertEqual(self.hooks_lines(output), [])
        self.assertEqual(os.stat(self.path(relative)).st_mtime_ns, before)

    def test_a_deleted_file_does_not_date_its_workstream(self):
        self.git("rm", "-q", "workflow/workstreams/001-alpha/plan.md")
        result = self.git("commit", "-q", "-m", "remove plan")
        self.assertEqual(self.hooks_lines(result.stdout + result.stderr), [])
        self.assertIn(f"updated: {OLD}\n", self.committed("workflow/workstreams/001-alpha/STATUS.md"))

    def test_a_file_that_cannot_be_touched_is_named_and_the_commit_goes_on(self):
        self.write("workflow/patches/0001-fix.md", status_text(OLD))
        with open(self.path("workflow/patches/0002-bytes.md"), "wb") as file:
            file.write(f"updated: {OLD}\n\xff\xfe\n".encode("latin-1"))
        self.write("workflow/workstreams/001-alpha/spec.md", "# Spec\n")
        output = self.commit("workflow")
        lines = self.hooks_lines(output)
        self.assertEqual(lines[:2], ["Updated workflow/workstreams/001-alpha/STATUS.md",
                                     "Updated workflow/patches/0001-fix.md"])
        self.assertEqual(len(lines), 3, lines)
        self.assertTrue(lines[2].startswith("Tavrin Workflow: could not update workflow/patches/0002-bytes.md: "))
        self.assertEqual(self.committed("workflow/patches/0001-fix.md"), status_text(today()))
        self.assertIn(f"updated: {OLD}\n", self.committed("workflow/patches/0002-bytes.md"))

    def test_a_write_that_fails_keeps_the_old_file_whole(self):
        relative = "workflow/workstreams/001-alpha/STATUS.md"
        # 72 KB of status file under a 40 KB limit on the size of any file written.
        before = status_text(OLD) + "".join(f"Line {number} of the notes.\n" for number in range(3000))
        self.write(relative, before)
        self.git("add", relative)
        self.git("commit", "-q", "-m", "notes", "--no-verify")
        self.write("workflow/workstreams/001-alpha/spec.md", "# Spec\n\nMore.\n")
        self.git("add", "workflow/workstreams/001-alpha/spec.md")

        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (40 * 1024, 40 * 1024))

        result = subprocess.run(["git", "commit", "-q", "-m", "spec"], cwd=self.repo, env=GIT_ENV,
                                capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL,
                                preexec_fn=limited)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.hooks_lines(result.stdout + result.stderr),
                         [f"Tavrin Workflow: could not update {relative}: File too large"])
        self.assertEqual(self.read(relative), before)
        self.assertEqual(sorted(os.listdir(self.path("workflow/workstreams/001-alpha"))),
                         ["STATUS.md", "decisions", "plan.md", "spec.md", "tasks.md", "ux.md"])

    def test_a_rewritten_file_keeps_its_permission_bits(self):
        relative = "workflow/patches/0001-fix.md"
        self.write(relative, status_text(OLD))
        os.chmod(self.path(relative), 0o640)
        self.assertEqual(self.hooks_lines(self.commit(relative)), [f"Updated {relative}"])
        self.assertEqual(stat.S_IMODE(os.stat(self.path(relative)).st_mode), 0o640)
        self.assertEqual(os.listdir(self.path("workflow/patches")), ["0001-fix.md"])

    def test_names_that_git_quotes_are_dated(self):
        # Each of these names git would print in quotes without -z.
        patches = ["workflow/patches/0001-d\u00e9cision.md", 'workflow/patches/0002-say "hi".md',
                   "workflow/patches/0003-a\\b.md", "workflow/patches/0004-a\tb.md"]
        workstream = "workflow/workstreams/002-caf\u00e9"
        self.write(f"{workstream}/STATUS.md", status_text(OLD))
        self.git("add", workstream)
        self.git("commit", "-q", "-m", "café", "--no-verify")
        self.write(f"{workstream}/spec.md", "# Spec\n")
        for relative in patches:
            self.write(relative, status_text(OLD))
        output = self.commit(workstream, *patches)
        self.assertEqual(self.hooks_lines(output),
                         [f"Updated {workstream}/STATUS.md"] + [f"Updated {relative}" for relative in patches])
        for relative in [f"{workstream}/STATUS.md", *patches]:
            self.assertEqual(self.committed(relative), status_text(today()), relative)

    def test_control_characters_reach_a_terminal_replaced_and_a_pipe_unchanged(self):
        # U+009B (CSI) and a byte that is not UTF-8: with quoting off git lists them raw.
        self.git("config", "core.quotePath", "false")
        folder = b"workflow/workstreams/002-\xc2\x9b31m\xff"
        os.makedirs(os.path.join(os.fsencode(self.repo), folder))
        for name, text in ((b"STATUS.md", status_text(OLD)), (b"spec.md", "# Spec\n")):
            with open(os.path.join(os.fsencode(self.repo), folder, name), "w", encoding="utf-8") as file:
                file.write(text)
        self.git("add", "workflow")
        code, shown = on_terminal(["git", "commit", "-q", "-m", "odd"], self.repo, GIT_ENV)
        self.assertEqual(code, 0, shown)
        self.assertEqual(shown, "Updated workflow/workstreams/002-\ufffd31m\ufffd/STATUS.md\n".encode())

        # A pipe gets the name's own bytes.
        with open(os.path.join(os.fsencode(self.repo), folder, b"spec.md"), "a", encoding="utf-8") as file:
            file.write("More.\n")
        with open(os.path.join(os.fsencode(self.repo), folder, b"STATUS.md"), "w", encoding="utf-8") as file:
            file.write(status_text(OLD))
        self.git("add", "workflow")
        result = subprocess.run(["git", "commit", "-q", "-m", "odd again"], cwd=self.repo, env=GIT_ENV,
                                capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual((result.returncode, result.stdout + result.stderr),
                         (0, b"Updated " + folder + b"/STATUS.md\n"))

    def test_links_are_followed_inside_the_repository_only(self):
        outside = os.path.join(self.scratch, "elsewhere")
        os.mkdir(outside)
        os.symlink(outside, self.path("gate"))
        cases = {
            # folder: (the link's text, the file it leads to, whether that is inside the repository)
            "002-beta": (os.path.join(outside, "beta.md"), os.path.join(outside, "beta.md"), False),
            "003-gamma": ("../../../gate/gamma.md", os.path.join(outside, "gamma.md"), False),
            "004-delta": ("../../shared.md", self.path("workflow/shared.md"), True),
        }
        for folder, (link, target, _inside) in cases.items():
            with open(target, "w", encoding="utf-8") as file:
                file.write(status_text(OLD))
            os.makedirs(self.path(f"workflow/workstreams/{folder}"))
            os.symlink(link, self.path(f"workflow/workstreams/{folder}/STATUS.md"))
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "links", "--no-verify")
        for folder, (_link, target, inside) in cases.items():
            with self.subTest(folder):
                self.write(f"workflow/workstreams/{folder}/spec.md", "# Spec\n")
                output = self.commit(f"workflow/workstreams/{folder}/spec.md")
                relative = f"workflow/workstreams/{folder}/STATUS.md"
                with open(target, encoding="utf-8") as file:
                    landed = file.read()
                if inside:
                    self.assertEqual(self.hooks_lines(output), [f"Updated {relative}"])
                    self.assertEqual(landed, status_text(today()))
                    self.assertTrue(os.path.islink(self.path(relative)))
                else:
                    self.assertEqual(self.hooks_lines(output), [
                        f"Tavrin Workflow: could not update {relative}: "
                        "it lies outside the repository once links are followed"])
                    self.assertEqual(landed, status_text(OLD))
        self.assertEqual(sorted(os.listdir(outside)), ["beta.md", "gamma.md"])

    def git_adds(self, trace):
        with open(trace, encoding="utf-8", errors="replace") as file:
            return len(re.findall(r"trace: built-in: git add\b", file.read()))

    def test_touched_files_are_staged_by_one_git_add(self):
        touched = [f"workflow/patches/000{number}-fix.md" for number in range(1, 6)]
        for relative in touched:
            self.write(relative, status_text(OLD))
        self.write("workflow/workstreams/001-alpha/spec.md", "# Spec\n")
        self.git("add", "workflow")
        trace = os.path.join(self.scratch, "trace")
        result = subprocess.run(["git", "commit", "-q", "-m", "many"], cwd=self.repo, env=dict(GIT_ENV, GIT_TRACE=trace),
                                capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        status = "workflow/workstreams/001-alpha/STATUS.md"
        self.assertEqual(self.hooks_lines(result.stdout + result.stderr),
                         [f"Updated {status}"] + [f"Updated {relative}" for relative in touched])
        self.assertEqual(self.git_adds(trace), 1)
        for relative in [status, *touched]:
            self.assertEqual(self.committed(relative), status_text(today()), relative)
        self.assertEqual(self.git("status", "--porcelain").stdout, "")

    def test_a_failed_batch_is_staged_file_by_file_and_the_failing_file_named(self):
        # Git refuses to add an ignored file, and says so for the whole batch.
        self.write(".gitignore", "workflow/workstreams/002-beta/STATUS.md\n")
        self.write("workflow/workstreams/002-beta/STATUS.md", status_text(OLD))
        self.write("workflow/workstreams/002-beta/spec.md", "# Spec\n")
        self.write("workflow/workstreams/001-alpha/spec.md", "# Spec\n")
        self.write("workflow/patches/0001-fix.md", status_text(OLD))
        self.git("add", ".gitignore", "workflow")
        trace = os.path.join(self.scratch, "trace")
        result = subprocess.run(["git", "commit", "-q", "-m", "many"], cwd=self.repo, env=dict(GIT_ENV, GIT_TRACE=trace),
                                capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = self.hooks_lines(result.stdout + result.stderr)
        self.assertEqual(len(lines), 3, lines)
        self.assertIn("Updated workflow/workstreams/001-alpha/STATUS.md", lines)
        self.assertIn("Updated workflow/patches/0001-fix.md", lines)
        self.assertEqual([line for line in lines if not line.startswith("Updated ")][0].split(": git add failed: ")[0],
                         "Tavrin Workflow: could not update workflow/workstreams/002-beta/STATUS.md")
        # The batch, then each of the three files on its own.
        self.assertEqual(self.git_adds(trace), 4)
        for relative in ("workflow/workstreams/001-alpha/STATUS.md", "workflow/patches/0001-fix.md"):
            self.assertEqual(self.committed(relative), status_text(today()), relative)


class PushHookTest(Base):
    def setUp(self):
        super().setUp()
        self.remote = os.path.join(self.scratch, "remote.git")
        self.git("init", "-q", "--bare", self.remote, cwd=self.scratch)
        self.git("remote", "add", "origin", self.remote)
        self.tvw_ok("new", "Alpha")
        self.tvw_ok("new", "Beta")
        self.tvw_ok("patch", "new", "Fix login")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "start", "--no-verify")
        self.tvw_ok("hooks")

    def push(self, *arguments):
        result = self.git("push", "-q", *arguments, check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        # Quiet, git itself prints nothing: every line is the hook's.
        return (result.stdout + result.stderr).splitlines()

    def change(self, *paths):
        for relative in paths:
            with open(self.path(relative), "a", encoding="utf-8") as file:
                file.write("More.\n")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "change", "--no-verify")

    def test_a_new_branch_is_compared_with_its_base(self):
        # The first push of main finds main itself as its base: nothing new.
        self.assertEqual(self.push("origin", "main"), [])
        self.git("switch", "-q", "-c", "feature")
        self.change("workflow/workstreams/002-beta/plan.md", "workflow/patches/0001-fix-login.md")
        self.assertEqual(self.push("origin", "feature"), ["Tavrin Workflow reminder:",
                                                          "- Review workflow/workstreams/002-beta/STATUS.md",
                                                          "- Review workflow/patches/0001-fix-login.md",
                                                          REMINDER_WORKSTREAM, REMINDER_PATCH, REMINDER_PRS])

    def test_a_new_branch_without_any_base_ref_prints_nothing(self):
        self.git("branch", "-q", "-m", "main", "trunk")
        self.assertEqual(self.push("origin", "trunk"), [])

    def test_a_deletion_and_a_status_only_change_print_nothing(self):
        self.push("origin", "main")
        self.push("origin", "main:old")
        self.assertEqual(self.push("origin", "--delete", "old"), [])
        self.change("workflow/workstreams/001-alpha/STATUS.md")
        self.assertEqual(self.push("origin", "main"), [])

    def test_a_pushed_deletion_counts_as_a_change(self):
        self.push("origin", "main")
        self.git("rm", "-q", "workflow/workstreams/002-beta/ux.md")
        self.git("commit", "-q", "-m", "remove ux")
        self.assertEqual(self.push("origin", "main"), ["Tavrin Workflow reminder:",
                                                       "- Review workflow/workstreams/002-beta/STATUS.md",
                                                       REMINDER_WORKSTREAM, REMINDER_PRS])

    def test_the_reminder_for_one_plan_and_one_patch_is_six_lines(self):
        self.push("origin", "main")
        self.change("workflow/workstreams/001-alpha/plan.md", "workflow/patches/0001-fix-login.md")
        local = self.git("rev-parse", "HEAD").stdout.strip()
        remote = self.git("rev-parse", "origin/main").stdout.strip()
        # As git runs it, and straight from the file with git's input, byte for byte.
        hook = self.path(".git/hooks/pre-push")
        result = subprocess.run(
            [hook, "origin", self.remote], cwd=self.repo, env=GIT_ENV, capture_output=True, timeout=60,
            input=f"refs/heads/main {local} refs/heads/main {remote}\nnot four fields\n".encode(),
        )
        expected = [
            "Tavrin Workflow reminder:",
            "- Review workflow/workstreams/001-alpha/STATUS.md",
            "- Review workflow/patches/0001-fix-login.md",
            REMINDER_WORKSTREAM,
            REMINDER_PATCH,
            REMINDER_PRS,
        ]
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, ("\n".join(expected) + "\n").encode(), b""))
        self.assertEqual(self.push("origin", "main"), expected)

    def test_names_that_git_quotes_are_reminded(self):
        self.push("origin", "main")
        added = ["workflow/workstreams/003-d\u00e9cision/spec.md", 'workflow/patches/0002-say "hi".md',
                 "workflow/patches/0003-a\\b.md", "workflow/patches/0004-a\tb.md"]
        for relative in added:
            self.write(relative, status_text(OLD))
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "odd names", "--no-verify")
        self.assertEqual(self.push("origin", "main"), [
            "Tavrin Workflow reminder:",
            "- Review workflow/workstreams/003-d\u00e9cision/STATUS.md",
            '- Review workflow/patches/0002-say "hi".md',
            "- Review workflow/patches/0003-a\\b.md",
            "- Review workflow/patches/0004-a\tb.md",
            REMINDER_WORKSTREAM, REMINDER_PATCH, REMINDER_PRS])

    def test_control_characters_reach_a_terminal_replaced(self):
        self.push("origin", "main")
        folder = os.path.join(os.fsencode(self.repo), b"workflow/workstreams/003-\x1b[2J\xc2\x9b\xff")
        os.makedirs(folder)
        with open(os.path.join(folder, b"spec.md"), "w", encoding="utf-8") as file:
            file.write("# Spec\n")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "odd", "--no-verify")
        code, shown = on_terminal(["git", "push", "-q", "origin", "main"], self.repo, GIT_ENV)
        self.assertEqual(code, 0, shown)
        expected = ["Tavrin Workflow reminder:", "- Review workflow/workstreams/003-\ufffd[2J\ufffd\ufffd/STATUS.md",
                    REMINDER_WORKSTREAM, REMINDER_PRS]
        self.assertEqual(shown, "".join(line + "\n" for line in expected).encode())


class ChangedPathRuleTest(unittest.TestCase):
    """Both scripts against the shared table of which item a changed path belongs to."""

    @classmethod
    def setUpClass(cls):
        with open(CHANGED_PATHS, encoding="utf-8") as file:
            cls.cases = json.load(file)["cases"]
        cls.commit_hook = load_script("pre_commit.py")
        cls.push_hook = load_script("pre_push.py")

    def test_each_path_belongs_to_the_item_of_the_table(self):
        for case in self.cases:
            item = case["item"]
            expected = None if item is None else (item["kind"], item["name"], item["status_file"])
            for script in (self.commit_hook, self.push_hook):
                with self.subTest(path=case["path"], script=script.__name__):
                    self.assertEqual(script.tracked_item(case["path"]), expected)

    def test_the_push_hook_reminds_of_the_item_unless_a_workstream_status_file_changed(self):
        for case in self.cases:
            item = case["item"]
            with self.subTest(path=case["path"]):
                if item is None or (item["kind"] == "workstream" and case["path"].endswith("/STATUS.md")):
                    expected = None
                else:
                    expected = (item["kind"], item["name"])
                self.assertEqual(self.push_hook.reminds(case["path"]), expected)

    def test_staged_paths_are_cut_into_command_lines_within_the_budget(self):
        paths = [f"workflow/patches/{number:04}-fix.md" for number in range(1, 101)]
        budget = 10 * (len(paths[0]) + 1 + 8)
        runs = list(self.commit_hook.chunks(paths, budget))
        self.assertEqual([len(run) for run in runs], [10] * 10)
        self.assertEqual([path for run in runs for path in run], paths)
        # A path longer than the whole budget still goes, alone.
        self.assertEqual(list(self.commit_hook.chunks(["x" * budget, "y"], budget)), [["x" * budget], ["y"]])


class NoGitTest(Base):
    def test_either_hook_without_git_exits_0_with_one_line(self):
        self.tvw_ok("hooks")
        # A search path that has the interpreter but no git.
        bin_dir = os.path.join(self.scratch, "bin")
        os.mkdir(bin_dir)
        os.symlink(sys.executable, os.path.join(bin_dir, "python3"))
        for name in ("pre-commit", "pre-push"):
            with self.subTest(name):
                result = subprocess.run(
                    [self.path(f".git/hooks/{name}")], cwd=self.repo, env=dict(GIT_ENV, PATH=bin_dir),
                    capture_output=True, text=True, timeout=60, input="",
                )
                self.assertEqual((result.returncode, result.stdout), (0, ""))
                self.assertTrue(result.stderr.startswith("Tavrin Workflow: could not run git: "), result.stderr)
                self.assertEqual(len(result.stderr.splitlines()), 1)


class InstallTest(Base):
    def lines(self, hooks_dir, first, second):
        return (
            "Installed Tavrin Workflow git hooks.\n"
            f"- {hooks_dir}/pre-commit ({first})\n"
            f"- {hooks_dir}/pre-push ({second})\n"
            "These hooks refresh `updated` metadata on commit and remind you to review status before pushing.\n"
        )

    def outcome(self, *arguments):
        result = self.tvw("hooks", *arguments)
        return (result.returncode, result.stdout, result.stderr)

    def test_installs_the_scripts_kept_in_the_repository_then_finds_them_current(self):
        hooks_dir = self.path(".git/hooks")
        self.assertEqual(self.outcome(), (0, self.lines(hooks_dir, "installed", "installed"), ""))
        for name, source in (("pre-commit", "pre_commit.py"), ("pre-push", "pre_push.py")):
            with open(os.path.join(hooks_dir, name), "rb") as hook, open(os.path.join(SOURCES, source), "rb") as py:
                self.assertEqual(hook.read(), py.read())
            self.assertEqual(stat.S_IMODE(os.stat(os.path.join(hooks_dir, name)).st_mode), 0o755)
        self.assertEqual(self.outcome(), (0, self.lines(hooks_dir, "already current", "already current"), ""))

    def test_a_differing_hook_needs_force(self):
        hooks_dir = self.path(".git/hooks")
        self.write(".git/hooks/pre-commit", "#!/bin/sh\nexit 0\n")
        message = (f"Hook already exists and differs: {hooks_dir}/pre-commit. "
                   "Re-run with `--force` to overwrite it.\n")
        self.assertEqual(self.outcome(), (1, "", message))
        self.assertFalse(os.path.exists(os.path.join(hooks_dir, "pre-push")))
        self.assertEqual(self.outcome("--force"), (0, self.lines(hooks_dir, "installed", "installed"), ""))

    def test_an_identical_hook_keeps_its_permission_bits(self):
        self.tvw_ok("hooks")
        hook = self.path(".git/hooks/pre-commit")
        os.chmod(hook, 0o644)
        self.assertEqual(self.outcome(),
                         (0, self.lines(self.path(".git/hooks"), "already current", "already current"), ""))
        self.assertEqual(stat.S_IMODE(os.stat(hook).st_mode), 0o644)

    def test_a_hooks_directory_outside_git(self):
        shared = os.path.join(self.scratch, "shared", "hooks")
        self.git("config", "core.hooksPath", shared)
        self.assertEqual(self.outcome(), (0, self.lines(shared, "installed", "installed"), ""))
        # Git runs them from there.
        self.tvw_ok("patch", "new", "Fix")
        self.write("workflow/patches/0001-fix.md", status_text(OLD))
        output = self.commit("workflow/patches/0001-fix.md")
        self.assertEqual(self.hooks_lines(output), ["Updated workflow/patches/0001-fix.md"])


if __name__ == "__main__":
    unittest.main()
