"""What the end-to-end suites share: the built programs, a scratch git
repository for each test, and running a program in it."""

import datetime
import os
import shutil
import subprocess
import tempfile
import time
import unittest

TVR = os.environ.get("TVR", "")
TVW = os.environ.get("TVW", "")


def run(program, *arguments, cwd, timeout=60):
    return subprocess.run([program, *arguments], cwd=cwd, capture_output=True, timeout=timeout,
                          stdin=subprocess.DEVNULL)


def run_counting_reads(program, *arguments, cwd, timeout=60):
    """Runs the program as `run` does, and also returns the bytes it read and
    its read calls, threads included, as the kernel counted them (Linux's
    /proc/PID/io, taken before the finished child is reaped)."""
    with tempfile.TemporaryFile() as stdout, tempfile.TemporaryFile() as stderr:
        child = subprocess.Popen([program, *arguments], cwd=cwd, stdout=stdout, stderr=stderr,
                                 stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        while not os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT | os.WNOHANG):
            if time.monotonic() > deadline:
                child.kill()
                child.wait()
                raise subprocess.TimeoutExpired(program, timeout)
            time.sleep(0.01)
        with open(f"/proc/{child.pid}/io") as accounting:
            counted = dict(line.split(": ") for line in accounting.read().splitlines())
        returncode = child.wait()
        stdout.seek(0)
        stderr.seek(0)
        result = subprocess.CompletedProcess(child.args, returncode, stdout.read(), stderr.read())
    return result, int(counted["rchar"]), int(counted["syscr"])


def today():
    return datetime.datetime.now(datetime.timezone.utc).date().isoformat().encode()


class RepositoryTest(unittest.TestCase):
    """Each test gets a fresh git repository at `self.repo` inside a scratch folder."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tavrin-e2e-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.repo = os.path.join(self.scratch, "repo")
        os.mkdir(self.repo)
        subprocess.run(["git", "init", "-q", self.repo], check=True)

    def tvw(self, *arguments, cwd=None, timeout=60):
        return run(TVW, *arguments, cwd=cwd or self.repo, timeout=timeout)

    def tvr(self, *arguments, cwd=None):
        return run(TVR, *arguments, cwd=cwd or self.repo)

    def path(self, *parts):
        return os.path.join(self.repo, *parts)

    def write(self, relative, content):
        full = self.path(relative)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as out:
            out.write(content)
        return full

    def read(self, relative):
        with open(self.path(relative), "rb") as source:
            return source.read()

    def assertOutcome(self, result, code, stdout=b"", stderr=b""):
        self.assertEqual((result.returncode, result.stdout, result.stderr), (code, stdout, stderr))

    def assertFails(self, result, message):
        self.assertOutcome(result, 1, stderr=message + b"\n")
