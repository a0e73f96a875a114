"""`make demo`, the README's first command: its own recipe, run on a fresh
build folder, sets up the demo repository and opens tvr on it."""

import os
import shutil
import subprocess
import tempfile
import unittest

from test_tui import SESSION, TVR, read, screen, tmux, wait_for

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TVW = os.environ.get("TVW", "build/tvw")


def demo_recipe(build):
    """The commands `make demo` runs once the programs are built."""
    listed = subprocess.run(
        ["make", "-s", "-n", "-o", "build", "demo", f"BUILD={build}"],
        cwd=SOURCE, check=True, capture_output=True, text=True,
    ).stdout
    return [line for line in listed.splitlines() if line.strip()]


@unittest.skipUnless(shutil.which("tmux") and shutil.which("make"), "tmux and make are needed")
class MakeDemo(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tvr-demo-")
        self.build = os.path.join(self.dir, "build")
        os.mkdir(self.build)
        # A build folder as the build leaves it: the two programs at its top.
        for program in (TVW, TVR):
            os.symlink(os.path.abspath(program), os.path.join(self.build, os.path.basename(program)))
        self.exit_file = os.path.join(self.dir, "exit")

    def tearDown(self):
        subprocess.run(["tmux", "kill-session", "-t", SESSION], capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_the_demo_is_made_and_opens_in_tvr(self):
        set_up, open_tvr = demo_recipe(self.build)
        made = subprocess.run(["sh", "-c", set_up], cwd=SOURCE, capture_output=True, text=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.build, "demo", "workflow", "workstreams",
                                                    "001-user-onboarding", "STATUS.md")))

        tmux("new-session", "-d", "-s", SESSION, "-x", "120", "-y", "30", "sh", "-c",
             f"cd '{SOURCE}' && {open_tvr}; echo $? > '{self.exit_file}'; sleep 60")
        first = wait_for(lambda: "Tracked Items" in screen() and screen())
        self.assertTrue(first, "the interface did not draw")
        # The open filter shows the demo's three open items, by name.
        self.assertIn("│> open (3)", first)
        self.assertIn("│> [P] 0003-typo-in-readme", first)
        self.assertIn("│  [W] 001-user-onboarding", first)
        self.assertIn("| Sign-up flow is being b", first)
        self.assertIn("│  [W] 004-audit-log", first)
        tmux("send-keys", "-t", SESSION, "q")
        self.assertEqual(wait_for(lambda: read(self.exit_file).strip()), "0")


if __name__ == "__main__":
    unittest.main()
