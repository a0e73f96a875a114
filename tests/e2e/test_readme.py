"""The README's console blocks, run in order as its tour: each `$ ` line in a
fresh git repository, its output compared with the lines below it. The
README's dates stand for today and /tmp/tour for the repository."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

from support import TVW, today

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
README = os.path.join(SOURCE, "README.md")
SHOWN_ROOT = "/tmp/tour"
DATE = re.compile(r"\b\d{4}-\d{2}-\d{2}\b")
STAND_IN_GH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "readme_gh.py")


def console_blocks(text):
    """Each ```console block as (line number, [(command, expected output)])."""
    blocks = []
    for match in re.finditer(r"^```console\n(.*?)^```$", text, re.S | re.M):
        steps = []
        for line in match.group(1).splitlines():
            if line.startswith("$ "):
                steps.append((line[2:], []))
            elif steps:
                steps[-1][1].append(line)
            else:
                raise ValueError(f"output before the first command: {line!r}")
        blocks.append((text.count("\n", 0, match.start()) + 1, steps))
    return blocks


@unittest.skipUnless(TVW, "TVW must name the built tvw")
class ReadmeTour(unittest.TestCase):
    def setUp(self):
        self.scratch = os.path.realpath(tempfile.mkdtemp(prefix="tavrin-tour-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.repo = os.path.join(self.scratch, "tour")
        bin_dir = os.path.join(self.scratch, "bin")
        os.mkdir(bin_dir)
        os.symlink(TVW, os.path.join(bin_dir, "tvw"))
        home = os.path.join(self.scratch, "home")
        os.mkdir(home)
        # A reader's own git settings (hook paths, branch names) stay out.
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("GIT_", "GH_", "GITHUB_", "TAVRIN_"))}
        self.env.update({
            "PATH": bin_dir + os.pathsep + os.environ.get("PATH", ""), "HOME": home, "GIT_CONFIG_NOSYSTEM": "1",
            "GIT_AUTHOR_NAME": "Tour", "GIT_AUTHOR_EMAIL": "tour@example.com",
            "GIT_COMMITTER_NAME": "Tour", "GIT_COMMITTER_EMAIL": "tour@example.com",
            "TAVRIN_WORKFLOW_GH_BIN": STAND_IN_GH, "TOUR_GH_STATE": os.path.join(self.scratch, "gh-state.json"),
        })
        os.mkdir(self.repo)
        subprocess.run(["git", "init", "-q"], cwd=self.repo, env=self.env, check=True)

    def run_step(self, command):
        words = shlex.split(command)
        if words[0] == "tvw" and not set(command) & set("|&;<>$`"):
            argv = [TVW, *words[1:]]
        else:
            argv = ["sh", "-c", command]
        result = subprocess.run(argv, cwd=self.repo, env=self.env, capture_output=True, timeout=60,
                                stdin=subprocess.DEVNULL)
        return result.returncode, (result.stdout + result.stderr).decode()

    def normalised(self, output):
        return output.replace(self.repo, SHOWN_ROOT).replace(today().decode(), "<today>")

    def test_every_console_block_runs_as_shown(self):
        with open(README) as source:
            blocks = console_blocks(source.read())
        self.assertGreater(len(blocks), 0)
        for line, steps in blocks:
            for command, expected in steps:
                with self.subTest(readme_line=line, command=command):
                    code, output = self.run_step(command)
                    shown = DATE.sub("<today>", "".join(text + "\n" for text in expected))
                    self.assertEqual((code, self.normalised(output)), (0, shown))


if __name__ == "__main__":
    unittest.main()
