"""The built tvw and tvr, run as a user would, compared byte for byte."""

import os
import subprocess
import unittest

from support import TVR, TVW, RepositoryTest, run_counting_reads, today

ROOT_NOT_FOUND = (
    b"Repository root not found from the current working directory. "
    b"Run this command from inside a git repository or worktree.\n"
)
TVR_USAGE = b"Usage:\n  tvr\n"


@unittest.skipUnless(TVR and TVW, "TVR and TVW must name the built programs")
class Base(RepositoryTest):
    pass


class TvwTest(Base):
    def test_init_twice(self):
        next_step = b'Next step: run tvw new "<workstream name>" or tvw patch new "<patch name>"\n'
        root = self.repo.encode()
        self.assertOutcome(self.tvw("init"), 0, b"Initialized Tavrin Workflow in: " + root + b"\n" + next_step)
        self.assertOutcome(self.tvw("init"), 0, b"Tavrin Workflow already initialized in: " + root + b"\n" + next_step)

    def test_new_and_patch_new(self):
        self.tvw("init")
        sub = os.path.join(self.repo, "src")
        os.mkdir(sub)
        self.assertOutcome(
            self.tvw("new", "User Auth", cwd=sub),
            0,
            b"Created workstream: workflow/workstreams/001-user-auth\n"
            b"Next step: fill in STATUS.md, spec.md, ux.md, plan.md, and tasks.md\n",
        )
        self.assertOutcome(
            self.tvw("patch", "new", "fix login"),
            0,
            b"Created patch: workflow/patches/0001-fix-login.md\n"
            b"Next step: fill in the patch summary, scope, implementation notes, and validation.\n",
        )

    def test_commands_before_init_name_tvw(self):
        message = b"Repository is not initialized for Tavrin Workflow. Run `tvw init` first.\n"
        for arguments in (["new", "x"], ["patch", "new", "x"], ["status", "list"], ["patch", "status", "1"]):
            with self.subTest(arguments=arguments):
                self.assertOutcome(self.tvw(*arguments), 1, stderr=message)
        self.assertFalse(os.path.exists(os.path.join(self.repo, "workflow")))

    def test_status_forms(self):
        self.tvw("init")
        self.tvw("new", "User Auth")
        self.tvw("patch", "new", "fix login")
        summary = b"User Auth is active and ready for implementation."
        self.assertOutcome(
            self.tvw("status", "list"), 0, b"001-user-auth: open | " + today() + b" | " + summary + b"\n"
        )
        self.assertOutcome(
            self.tvw("status", "set", "001", "completed", "--summary", "", "--pr", "7", "--pr", "7"),
            0,
            b"Updated status for workstream: 001-user-auth\nStatus: completed\nSummary: \nUpdated: "
            + today()
            + b"\nPRs: 7, 7\n",
        )
        self.assertOutcome(
            self.tvw("status", "001-user-auth"),
            0,
            b"Workstream: 001-user-auth\nStatus: completed\nSummary: \nUpdated: " + today() + b"\nPRs: 7, 7\n",
        )
        self.assertOutcome(
            self.tvw("status", "set", "001", "open", "--pr", "3", "--clear-prs"),
            0,
            b"Updated status for workstream: 001-user-auth\nStatus: open\nSummary: \nUpdated: " + today() + b"\n",
        )
        self.assertOutcome(self.tvw("status", "list", "--status", "completed"), 0,
                           b"No workstreams found with status `completed`.\n")
        self.assertOutcome(
            self.tvw("patch", "status", "list", "--status", "open"),
            0,
            b"0001-fix-login: open | " + today() + b" | Fix Login is active and ready for implementation.\n",
        )
        self.assertOutcome(
            self.tvw("patch", "status", "set", "0001", "Done"),
            1,
            stderr=b"Unsupported status `Done`. Valid values are: proposed, open, completed\n",
        )

    def test_wrong_shape_is_the_runners_usage_error(self):
        self.tvw("init")
        cases = {
            ("status",): b"  tvw status <workstream>\n"
            b"  tvw status set <workstream> <status> [--summary <text>] [--pr <number>]... [--clear-prs]\n"
            b"  tvw status list [--status <value>]\n",
            ("patch", "status", "0001", "list"): b"  tvw patch status <patch>\n"
            b"  tvw patch status set <patch> <status> [--summary <text>] [--pr <number>]... [--clear-prs]\n"
            b"  tvw patch status list [--status <value>]\n",
        }
        for arguments, lines in cases.items():
            with self.subTest(arguments=arguments):
                self.assertOutcome(self.tvw(*arguments), 1, stderr=b"Usage:\n" + lines)

    def test_parser_refusals_exit_2(self):
        top = b"Usage: tvw [OPTIONS] [SUBCOMMAND]"
        status_set = b"Usage: tvw status set [OPTIONS] workstream status"
        for arguments, usage in (
            ([], top),
            (["bogus"], top),
            (["new"], b"Usage: tvw new [OPTIONS] name"),
            (["status", "set", "001", "open", "--pr", "x"], status_set),
            (["status", "set", "001", "open", "--pr", "18446744073709551616"], status_set),
            (["patch", "status", "list", "--status"], b"Usage: tvw patch status list [OPTIONS]"),
            (["new", b"\xff"], top),
        ):
            with self.subTest(arguments=arguments):
                result = self.tvw(*arguments)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                # One line of reason, the usage of the words read so far, the pointer to the help.
                lines = result.stderr.split(b"\n")
                self.assertEqual(lines[1:], [usage, b"Run with --help for more information.", b""], result.stderr)

    def test_help(self):
        for arguments in (["--help"], ["status", "--help"], ["patch", "status", "set", "--help"]):
            with self.subTest(arguments=arguments):
                result = self.tvw(*arguments)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertIn(b"Usage: tvw " + " ".join(arguments[:-1]).encode(), result.stdout)


@unittest.skipUnless(os.path.exists("/proc/self/io"), "the kernel does not count a process's reads")
class LargeRepositoryTest(Base):
    ITEMS = 10_000

    def test_listing_ten_thousand_workstreams(self):
        self.tvw("init")
        # What any listing reads (the program's own libraries, the repository's
        # marks), measured on a repository without items.
        _, fixed_bytes, fixed_calls = run_counting_reads(TVW, "status", "list", cwd=self.repo)
        base = os.path.join(self.repo, "workflow", "workstreams")
        status_bytes = 0
        for number in range(1, self.ITEMS + 1):
            folder = os.path.join(base, f"{number:03d}-item")
            os.mkdir(folder)
            with open(os.path.join(folder, "STATUS.md"), "w") as status_file:
                status_bytes += status_file.write(
                    f"---\nstatus: open\nsummary: Item {number}\nupdated: 2025-01-01\n---\n")
        result, read_bytes, read_calls = run_counting_reads(TVW, "status", "list", cwd=self.repo)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = result.stdout.splitlines()
        self.assertEqual(len(rows), self.ITEMS)
        self.assertEqual(rows[-1], f"{self.ITEMS}-item: open | 2025-01-01 | Item {self.ITEMS}".encode())
        # Each status file is read once, in a call or two: a second pass over
        # the items, or a read per item of anything else, would show here.
        self.assertLessEqual(read_bytes - fixed_bytes, status_bytes + 64 * 1024)
        self.assertLessEqual(read_calls - fixed_calls, 2 * self.ITEMS)

        # A reader that stops after one line does not kill tvw with a broken-pipe signal.
        listing = subprocess.Popen([TVW, "status", "list"], cwd=self.repo, stdout=subprocess.PIPE)
        self.assertEqual(listing.stdout.readline(), b"001-item: open | 2025-01-01 | Item 1\n")
        listing.stdout.close()
        self.assertEqual(listing.wait(timeout=60), 0)


class TvrTest(Base):
    def test_help_ignores_further_arguments(self):
        help_text = b"tvr launches the interactive Tavrin Workflow TUI.\n\nUsage:\n  tvr\n"
        for arguments in (["-h"], ["--help"], ["-h", "--bogus", "more"]):
            with self.subTest(arguments=arguments):
                self.assertOutcome(self.tvr(*arguments, cwd=self.scratch), 0, help_text)

    def test_other_arguments_are_refused(self):
        for argument, shown in ((b"--HELP", b"--HELP"), (b"-help", b"-help"), (b"", b""), (b"ok\xff", b"ok\xef\xbf\xbd")):
            with self.subTest(argument=argument):
                self.assertOutcome(
                    self.tvr(argument, "-h"), 1, stderr=b"Unsupported argument for tvr: " + shown + b"\n" + TVR_USAGE
                )

    def test_outside_a_repository(self):
        self.assertOutcome(self.tvr(cwd=self.scratch), 1, stderr=ROOT_NOT_FOUND)

    def test_uninitialised_repository(self):
        self.assertOutcome(
            self.tvr(), 1, stderr=b"Repository is not initialized for Tavrin Workflow. Run `tvr init` first.\n"
        )

    def test_removed_current_directory(self):
        gone = os.path.join(self.repo, "gone")
        os.mkdir(gone)
        result = subprocess.run(
            ["sh", "-c", 'cd "$1" && rmdir "$1" && exec "$2"', "sh", gone, TVR],
            capture_output=True,
            timeout=60,
            stdin=subprocess.DEVNULL,
        )
        self.assertEqual((result.returncode, result.stdout), (1, b""))
        self.assertTrue(
            result.stderr.startswith(b"Failed to determine the current working directory: "), result.stderr
        )
        self.assertTrue(result.stderr.endswith(b"\n"))


class LinkedWritesTest(Base):
    """A cloned repository may hold links to files elsewhere: tvw never writes through them."""

    def setUp(self):
        super().setUp()
        self.tvw("init")
        self.outside = os.path.join(self.scratch, "outside")
        os.mkdir(self.outside)
        self.bashrc = os.path.join(self.outside, "bashrc")
        with open(self.bashrc, "wb") as out:
            out.write(b"export KEEP=1\n")

    def assertOutsideUntouched(self):
        self.assertEqual(sorted(os.listdir(self.outside)), ["bashrc"])
        with open(self.bashrc, "rb") as source:
            self.assertEqual(source.read(), b"export KEEP=1\n")

    def test_github_init_writes_through_no_link_out(self):
        config = self.path("workflow", "github.yml")
        os.symlink(self.bashrc, config)
        init = ["github", "init", "--repo", "acme/widgets", "--enable-auto-sync"]
        self.assertFails(self.tvw(*init), b"Failed to write " + config.encode())
        os.remove(config)
        ci = self.path(".github", "workflows", "tvw-github-sync.yml")
        os.makedirs(os.path.dirname(ci))
        os.symlink(self.bashrc, ci)
        self.assertFails(self.tvw(*init), b"Failed to write " + ci.encode())
        os.remove(ci)
        os.rmdir(os.path.dirname(ci))
        os.rmdir(self.path(".github"))
        os.symlink(self.outside, self.path(".github"))
        self.assertFails(self.tvw(*init), b"Failed to write " + self.path(".github", "workflows",
                                                                          "tvw-github-sync.yml").encode())
        self.assertOutsideUntouched()
        # Links that stay inside the repository are followed.
        os.remove(self.path(".github"))
        os.mkdir(self.path("ci"))
        os.symlink("ci", self.path(".github"))
        self.assertEqual(self.tvw(*init).returncode, 0)
        self.assertTrue(os.path.isfile(self.path("ci", "workflows", "tvw-github-sync.yml")))

    def test_a_status_change_writes_through_no_link_out(self):
        self.tvw("new", "User Auth")
        status = self.path("workflow", "workstreams", "001-user-auth", "STATUS.md")
        os.replace(status, self.bashrc)
        os.symlink(self.bashrc, status)
        with open(self.bashrc, "rb") as source:
            before = source.read()
        self.assertFails(self.tvw("status", "set", "001", "completed"), b"Failed to write " + status.encode())
        with open(self.bashrc, "rb") as source:
            self.assertEqual(source.read(), before)


if __name__ == "__main__":
    unittest.main()
