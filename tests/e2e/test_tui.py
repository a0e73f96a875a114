"""Runs the built `tvr` in a real terminal (tmux, 120x30) on a fixture repository."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from datetime import datetime, timezone

TVR = os.environ.get("TVR", "build/tvr")
SESSION = f"tvr-e2e-{os.getpid()}"


def front_matter(status, summary, extra=""):
    return f"---\nstatus: {status}\nsummary: {summary}\nupdated: 2024-05-01\n{extra}---\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def read_bytes(path):
    """The file's bytes as text, every byte kept (escape sequences included)."""
    try:
        with open(path, "rb") as f:
            return f.read().decode("latin-1")
    except FileNotFoundError:
        return ""


def tmux(*args):
    return subprocess.run(["tmux", *args], check=True, capture_output=True, text=True).stdout


def screen():
    return tmux("capture-pane", "-p", "-t", SESSION)


def wait_for(predicate, timeout=5.0):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class TerminalInterface(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tvr-e2e-")
        self.repo = os.path.join(self.dir, "repo")
        ws = os.path.join(self.repo, "workflow", "workstreams")
        patches = os.path.join(self.repo, "workflow", "patches")
        os.makedirs(os.path.join(self.repo, ".git"))
        write(os.path.join(self.repo, "workflow", "decisions", "README.md"), "# Decisions\n")
        write(os.path.join(ws, "001-auth", "STATUS.md"), front_matter("open", "Login flow", "prs:\n- 12\n- 7\n"))
        write(os.path.join(ws, "001-auth", "spec.md"), "# Auth Spec\n\nFirst version of the document.\n")
        write(os.path.join(ws, "002-billing", "STATUS.md"), front_matter("proposed", "Invoices"))
        write(os.path.join(patches, "0001-fix-typo.md"), front_matter("open", "Fix typo") + "\n# Patch: Fix Typo\n")
        self.patches = patches
        self.status_file = os.path.join(ws, "001-auth", "STATUS.md")
        self.spec = os.path.join(ws, "001-auth", "spec.md")
        self.exit_file = os.path.join(self.dir, "exit")
        self.stderr_file = os.path.join(self.dir, "stderr")
        self.stty_before = os.path.join(self.dir, "stty-before")
        self.stty_after = os.path.join(self.dir, "stty-after")

    def launch(self, recording=None, runner=None):
        """Starts tvr in a 120x30 tmux pane, its standard error going to a file.

        With `recording`, every byte tvr writes to the terminal is kept there:
        tvr waits until the pane is being piped before it starts. `runner` is
        the shell command that starts it, "{tvr}" standing for the program.
        """
        go = os.path.join(self.dir, "go")
        wait = f"while [ ! -e '{go}' ]; do sleep 0.02; done; " if recording else ""
        script = (
            f"cd '{self.repo}' && {wait}stty -g > '{self.stty_before}'; "
            f"{(runner or '{tvr}').format(tvr=repr(os.path.abspath(TVR)))} 2> '{self.stderr_file}'; "
            f"echo $? > '{self.exit_file}'; stty -g > '{self.stty_after}'; sleep 60"
        )
        tmux("new-session", "-d", "-s", SESSION, "-x", "120", "-y", "30", "sh", "-c", script)
        if recording:
            tmux("pipe-pane", "-t", SESSION, f"cat > '{recording}'")
            open(go, "w").close()

    def assert_terminal_restored(self):
        self.assertTrue(wait_for(lambda: read(self.stty_after)))
        self.assertEqual(read(self.stty_before), read(self.stty_after), "raw mode was not switched off")
        self.assertEqual(tmux("display-message", "-p", "-t", SESSION, "#{alternate_on}").strip(), "0")

    def end_session(self):
        subprocess.run(["tmux", "kill-session", "-t", SESSION], capture_output=True)
        gone = lambda: subprocess.run(["tmux", "has-session", "-t", SESSION], capture_output=True).returncode != 0
        wait_for(gone)

    def tearDown(self):
        self.end_session()
        shutil.rmtree(self.dir, ignore_errors=True)

    def keys(self, *keys):
        tmux("send-keys", "-t", SESSION, *keys)

    def test_first_screen_keys_status_write_live_preview_and_quit(self):
        self.launch()
        first = wait_for(lambda: "Tracked Items" in screen() and screen())
        self.assertTrue(first, "the interface did not draw")
        rows = first.splitlines()
        self.assertEqual(len(rows), 30)
        self.assertTrue(rows[0].startswith("┌Statuses" + "─" * 8 + "┐┌Tracked Items"), rows[0])
        self.assertIn("0001-fix-typo · PATCH", rows[0])
        self.assertIn("│  proposed (1)", rows[1])
        self.assertIn("│> open (2)", rows[2])
        self.assertIn("│  completed (0)", rows[3])
        # Display order is by name: the patch 0001-fix-typo sorts before 001-auth.
        self.assertIn("│> [P] 0001-fix-typo", rows[1])
        self.assertIn("│  2024-05-01 | Fix typo", rows[2])
        self.assertIn("│  [W] 001-auth", rows[3])
        self.assertIn("│  2024-05-01 | Login flow | PRs 12, 7", rows[4])
        self.assertTrue(all(len(row) <= 120 for row in rows))
        self.assertTrue(rows[28].startswith("Help────"), rows[28])
        self.assertIn("Tab focus | j/k move | h/l switch status or artifact | s cycle status | q quit", rows[29])

        # Control with q or c quits nothing; the line feed of Control+j moves like j.
        self.keys("C-q", "C-c")
        time.sleep(0.3)
        self.assertIn("0001-fix-typo · PATCH", screen())
        self.assertFalse(read(self.exit_file))
        self.keys("C-j")
        self.assertTrue(wait_for(lambda: "001-auth · [STATUS] SPEC UX PLAN TASKS" in screen()))

        # To spec.md of 001-auth: l focuses the preview, l again shows SPEC.
        self.keys("l", "l")
        self.assertTrue(wait_for(lambda: "Auth Spec" in screen()))
        self.assertIn("001-auth · STATUS [SPEC] UX PLAN TASKS", screen())

        # A document edited on disk shows within a second, without a key.
        write(self.spec, "# Auth Spec\n\nSecond version, edited on disk.\n")
        self.assertTrue(wait_for(lambda: "Second version, edited on disk." in screen(), timeout=1.0))

        # Back to the items, then s cycles open to completed on disk.
        self.keys("h")  # previous artifact: STATUS
        self.keys("Tab", "Tab")  # Preview -> Statuses -> Tracked Items
        self.keys("s")
        self.assertTrue(wait_for(lambda: "Updated workstream 001-auth to completed" in screen()))
        written = read(self.status_file)
        today = datetime.now(timezone.utc).strftime("%Y-%m-%d")
        self.assertEqual(
            written, f"---\nstatus: completed\nsummary: Login flow\nupdated: {today}\nprs:\n- 12\n- 7\n\n---\n"
        )
        self.assertIn("open (1)", screen())
        self.assertIn("completed (1)", screen())

        self.keys("q")
        self.assertEqual(wait_for(lambda: read(self.exit_file).strip()), "0")
        self.assert_terminal_restored()
        self.assertEqual(tmux("display-message", "-p", "-t", SESSION, "#{cursor_flag}").strip(), "1")
        self.assertNotIn("Tracked Items", screen())
        self.assertEqual(read(self.stderr_file), "")

    def test_a_status_file_that_fails_to_parse_ends_before_the_first_frame(self):
        write(os.path.join(self.patches, "README.md"), "# Patches\n")
        recording = os.path.join(self.dir, "terminal-output")
        self.launch(recording)

        self.assertEqual(wait_for(lambda: read(self.exit_file).strip()), "1")
        self.assertEqual(read(self.stderr_file), "Status file must start with frontmatter\n")
        self.assert_terminal_restored()

        leave = "\x1b[?1049l"
        written = wait_for(lambda: leave in read_bytes(recording) and read_bytes(recording))
        self.assertTrue(written, "nothing reached the terminal")
        # The alternate screen was entered and left again, and nothing was drawn on it.
        self.assertTrue(written.startswith("\x1b[?1049h"), repr(written))
        for text in ("Statuses", "Tracked Items", "Help", "\x1b[?25l"):
            self.assertNotIn(text, written)
        self.assertNotIn("Tracked Items", screen())


    def test_a_termination_signal_restores_the_terminal_and_ends_by_that_signal(self):
        pid_file = os.path.join(self.dir, "pid")
        # The shell's own id becomes tvr's through exec.
        runner = f"sh -c 'echo $$ > \"$0\"; exec \"$1\"' '{pid_file}' {{tvr}}"
        for name, number in (("TERM", signal.SIGTERM), ("HUP", signal.SIGHUP), ("INT", signal.SIGINT)):
            with self.subTest(signal=name):
                self.end_session()
                for stale in (self.exit_file, self.stty_after, pid_file):
                    if os.path.exists(stale):
                        os.remove(stale)
                self.launch(runner=runner)
                self.assertTrue(wait_for(lambda: "Tracked Items" in screen()), "the interface did not draw")
                os.kill(int(read(pid_file)), number)
                self.assertEqual(wait_for(lambda: read(self.exit_file).strip()), str(128 + number))
                self.assert_terminal_restored()
                self.assertEqual(tmux("display-message", "-p", "-t", SESSION, "#{cursor_flag}").strip(), "1")

    def test_running_out_of_memory_restores_the_terminal_then_says_so(self):
        # A status file far larger than the memory tvr may take: reading it
        # throws instead of returning an error value.
        huge = os.path.join(self.repo, "workflow", "workstreams", "002-billing", "STATUS.md")
        with open(huge, "r+b") as f:
            f.truncate(1 << 30)
        self.launch(runner="sh -c 'ulimit -v 400000; exec \"$0\"' {tvr}")
        self.assertEqual(wait_for(lambda: read(self.exit_file).strip(), timeout=20), "1")
        self.assert_terminal_restored()
        self.assertEqual(tmux("display-message", "-p", "-t", SESSION, "#{cursor_flag}").strip(), "1")
        self.assertEqual(read(self.stderr_file), "Out of memory\n")

    def test_an_output_that_is_not_a_terminal_gets_nothing(self):
        output = os.path.join(self.dir, "output")
        self.launch(runner=f"{{tvr}} > '{output}'")
        self.assertEqual(wait_for(lambda: read(self.exit_file).strip()), "1")
        self.assertEqual(read(self.stderr_file), "Failed to initialize terminal\n")
        self.assertEqual(read_bytes(output), "")
        self.assert_terminal_restored()

if __name__ == "__main__":
    unittest.main()
