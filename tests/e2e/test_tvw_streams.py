"""What tvw writes to a terminal, a pipe, a full disk and a closed pipe, and what tvr's messages show."""

import os
import pty
import select
import subprocess
import tty
import unittest

from support import TVR
from test_cli import TVW, Base, today

HOSTILE = "x \033]2;PWNED\007\033[2J\nforged: open\rY\tZ"
SHOWN = "x \ufffd]2;PWNED\ufffd\ufffd[2J\ufffdforged: open\ufffdY Z".encode()


def on_terminal(arguments, cwd, stream):
    """Runs tvw with `stream` ("stdout" or "stderr") on a raw terminal and the
    other one on a pipe; returns the exit status and both outputs."""
    controller, terminal = pty.openpty()
    # Raw, so the terminal adds no carriage return to line feeds.
    tty.setraw(terminal)
    redirect = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE, stream: terminal}
    with subprocess.Popen([TVW, *arguments], cwd=cwd, stdin=subprocess.DEVNULL, **redirect) as process:
        os.close(terminal)
        shown = b""
        while True:
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the terminal's last writer has gone
                break
            if not chunk:
                break
            shown += chunk
        os.close(controller)
        out, err = process.communicate(timeout=60)
    return process.returncode, shown, out if stream == "stderr" else err


class TvwStreamsTest(Base):
    def setUp(self):
        super().setUp()
        self.tvw("init")
        self.tvw("new", "User Auth")
        self.assertEqual(self.tvw("status", "set", "001", "open", "--summary", HOSTILE).returncode, 0)

    def test_a_terminal_sees_every_line_made_printable(self):
        row = b"001-user-auth: open | " + today() + b" | "
        self.assertEqual(on_terminal(["status", "list"], self.repo, "stdout"), (0, row + SHOWN + b"\n", b""))
        shown = on_terminal(["status", "001"], self.repo, "stdout")[1]
        self.assertEqual(shown.split(b"\n")[2], b"Summary: " + SHOWN)

    def test_pipes_and_files_get_the_bytes_unchanged(self):
        row = b"001-user-auth: open | " + today() + b" | " + HOSTILE.encode() + b"\n"
        self.assertOutcome(self.tvw("status", "list"), 0, row)

    def test_messages_on_a_terminal_are_made_printable_line_by_line(self):
        code, shown, piped = on_terminal(["status", "a\033[2Jb"], self.repo, "stderr")
        self.assertEqual((code, piped), (1, b""))
        self.assertEqual(shown, "Workstream not found: a\ufffd[2Jb. ".encode() +
                         b"Use the numeric id or full name from workflow/workstreams/.\n")
        # A message of several lines keeps its line breaks.
        self.assertEqual(on_terminal(["status"], self.repo, "stderr")[1], self.tvw("status").stderr)
        self.assertIn(b"\n  tvw status list", self.tvw("status").stderr)

    def test_a_failed_write_of_the_output_is_an_error(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([TVW, "status", "list"], cwd=self.repo, stdout=full, stderr=subprocess.PIPE,
                                    stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual((result.returncode, result.stderr),
                         (1, b"Failed to write standard output: No space left on device (os error 28)\n"))

    def test_a_reader_that_closed_the_pipe_is_no_error(self):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            result = subprocess.run([TVW, "status", "list"], cwd=self.repo, stdout=writer, stderr=subprocess.PIPE,
                                    stdin=subprocess.DEVNULL, timeout=60)
        finally:
            os.close(writer)
        self.assertEqual((result.returncode, result.stderr), (0, b""))


def tvr_error_on_terminal(arguments, cwd):
    """Runs tvr with its input and output on one terminal, so that its interface
    can start, and standard error on a raw one; returns the exit status and what
    standard error showed."""
    screen, screen_end = pty.openpty()
    controller, terminal = pty.openpty()
    tty.setraw(terminal)
    with subprocess.Popen([TVR, *arguments], cwd=cwd, stdin=screen_end, stdout=screen_end,
                          stderr=terminal) as process:
        os.close(screen_end)
        os.close(terminal)
        shown = b""
        open_ends = {screen, controller}
        while open_ends:
            ready, _, _ = select.select(list(open_ends), [], [], 60)
            if not ready:
                break
            for end in ready:
                try:
                    chunk = os.read(end, 4096)
                except OSError:  # the terminal's last writer has gone
                    chunk = b""
                if not chunk:
                    open_ends.discard(end)
                elif end == controller:
                    shown += chunk
        os.close(screen)
        os.close(controller)
        process.wait(timeout=60)
    return process.returncode, shown


class TvrMessagesTest(Base):
    def test_a_refused_argument_is_shown_printable(self):
        self.assertEqual(tvr_error_on_terminal(["\033]2;PWNED\007"], self.repo),
                         (1, "Unsupported argument for tvr: \ufffd]2;PWNED\ufffd\nUsage:\n  tvr\n".encode()))

    def test_a_folder_name_in_an_error_is_shown_printable(self):
        self.tvw("init")
        os.makedirs(os.path.join(self.repo, "workflow", "workstreams", "001-a\033]2;PWNED\007b", "STATUS.md"))
        code, shown = tvr_error_on_terminal([], self.repo)
        self.assertEqual(code, 1)
        self.assertIn("/workflow/workstreams/001-a\ufffd]2;PWNED\ufffdb/STATUS.md\n".encode(), shown)
        self.assertNotIn(b"\033", shown)


if __name__ == "__main__":
    unittest.main()
