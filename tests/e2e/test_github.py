"""tvw github against the real GitHub command-line client, which talks to a
loopback HTTPS stand-in of GitHub's four issue endpoints started here."""

import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import unittest

TVW = os.environ.get("TVW", "")
GH = shutil.which("gh")
OPENSSL = shutil.which("openssl")

REPO = "acme/widgets"
BANNER = "> This issue is managed by `tavrin-workflow`. Update the repo artifact instead of editing GitHub directly."
CLEARED = ("GH_TOKEN", "GITHUB_TOKEN", "GH_ENTERPRISE_TOKEN", "GITHUB_ENTERPRISE_TOKEN", "GH_REPO", "GH_HOST",
           "GITHUB_EVENT_PATH", "TAVRIN_WORKFLOW_GH_BIN", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY",
           "http_proxy", "https_proxy", "all_proxy", "no_proxy")


class FakeGithub(http.server.BaseHTTPRequestHandler):
    """Issues, their sub-issue links and a log of every request, kept on the server."""

    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def body(self):
        # The client streams its --input with chunked transfer encoding.
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip(), 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def answer(self, status, value):
        data = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def issue(self, number):
        issue = self.server.issues[number]
        base = "https://%s:%d/api/v3/repos/%s/issues/%d" % (*self.server.server_address, REPO, number)
        return {
            "url": base, "html_url": "https://github.example/%s/issues/%d" % (REPO, number), "id": issue["id"],
            "node_id": "I_%d" % issue["id"], "number": number, "title": issue["title"], "body": issue["body"],
            "state": issue["state"], "user": {"login": "octocat", "id": 1, "node_id": "U_1"},
            "labels": [{"id": 2, "name": "planning"}], "assignee": None, "milestone": None, "comments": 0,
            "sub_issues_summary": {"total": len(issue["children"]), "completed": 0, "percent_completed": 0},
            "created_at": "2024-01-02T03:04:05Z", "closed_at": None, "reactions": {"total_count": 0},
        }

    def endless(self):
        # A body that never ends, as from a broken proxy.
        self.send_response(200)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b"[" + b" " * 65535
        try:
            while True:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
        except OSError:
            self.close_connection = True

    def handle_any(self):
        raw = self.body()
        payload = json.loads(raw) if raw else None
        with self.server.lock:
            self.server.log.append((self.command, self.path, payload, self.headers.get("Authorization")))
            script = self.server.script
            scripted = next((entry for entry in script if entry[0] == self.command and entry[1] == self.path), None)
            if scripted is not None:
                script.remove(scripted)
        if scripted is not None:
            status, value = scripted[2], scripted[3]
            if status == "endless":
                return self.endless()
            if status == 301:
                self.send_response(301)
                self.send_header("Location", value)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            return self.answer(status, value)
        with self.server.lock:
            moved = "/api/v3/repos/elsewhere/other/issues/"
            if self.path.startswith(moved) and self.command == "GET":
                number = int(self.path[len(moved):])
                issue = self.issue(number)
                issue["html_url"] = "https://github.example/elsewhere/other/issues/%d" % number
                return self.answer(200, issue)
            prefix = "/api/v3/repos/%s/issues" % REPO
            rest = self.path[len(prefix):].split("/") if self.path.startswith(prefix) else None
            issues = self.server.issues
            if rest == [""] and self.command == "POST":
                number = len(issues) + 1
                issues[number] = {"id": (1 << 32) + 97 * number, "title": payload["title"],
                                  "body": payload["body"], "state": "open", "children": []}
                return self.answer(201, self.issue(number))
            if rest and len(rest) >= 2 and rest[1].isdigit() and int(rest[1]) in issues:
                number = int(rest[1])
                if len(rest) == 2 and self.command == "PATCH":
                    issues[number].update({key: payload[key] for key in ("title", "body", "state")})
                    return self.answer(200, self.issue(number))
                if len(rest) == 3 and rest[2] == "sub_issues" and self.command == "GET":
                    return self.answer(200, [self.issue(child) for child in issues[number]["children"]])
                if len(rest) == 3 and rest[2] == "sub_issues" and self.command == "POST":
                    child = next((n for n, i in issues.items() if i["id"] == payload["sub_issue_id"]), None)
                    if child is None or child in issues[number]["children"]:
                        return self.answer(422, {"message": "Validation Failed"})
                    issues[number]["children"].append(child)
                    return self.answer(201, self.issue(number))
            return self.answer(404, {"message": "Not Found"})

    do_GET = do_POST = do_PATCH = handle_any


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), FakeGithub)
        self.lock = threading.Lock()
        self.issues = {}
        self.log = []
        # (method, path, status, body) answered once each, before the issue endpoints.
        self.script = []


def run(*arguments, cwd, env):
    return subprocess.run(list(arguments), cwd=cwd, env=env, capture_output=True, timeout=120,
                          stdin=subprocess.DEVNULL)


def link(number):
    return "    id: %d\n    number: %d\n    url: https://github.example/%s/issues/%d\n" % (
        (1 << 32) + 97 * number, number, REPO, number)


@unittest.skipUnless(TVW and GH and OPENSSL, "TVW must name the built tvw; gh and openssl must be installed")
class GithubSyncTest(unittest.TestCase):
    def setUp(self):
        import ssl

        self.scratch = tempfile.mkdtemp(prefix="tavrin-e2e-gh-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        cert, key = (os.path.join(self.scratch, name) for name in ("cert.pem", "key.pem"))
        subprocess.run([OPENSSL, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, capture_output=True)
        self.server = Server()
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        thread.start()
        self.addCleanup(thread.join, 10)
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)

        config = os.path.join(self.scratch, "gh-config")
        os.mkdir(config)
        self.env = {key: value for key, value in os.environ.items() if key not in CLEARED}
        self.env.update({"GH_HOST": "127.0.0.1:%d" % self.server.server_address[1], "GH_ENTERPRISE_TOKEN": "e2e",
                         "GH_CONFIG_DIR": config, "SSL_CERT_FILE": cert, "GH_PROMPT_DISABLED": "1",
                         "GH_NO_UPDATE_NOTIFIER": "1"})

        self.repo = os.path.join(self.scratch, "repo")
        os.mkdir(self.repo)
        self.git("init", "-q", "-b", "main")
        self.git("config", "user.name", "E2E")
        self.git("config", "user.email", "e2e@example.com")
        self.assertEqual(self.tvw("init").returncode, 0)
        self.assertEqual(self.tvw("github", "init", "--repo", "git@github.com:acme/widgets.git").returncode, 0)

    def git(self, *arguments):
        subprocess.run(["git", *arguments], cwd=self.repo, check=True, capture_output=True)

    def tvw(self, *arguments, env=None):
        return run(TVW, *arguments, cwd=self.repo, env=env or self.env)

    def write(self, relative, text):
        path = os.path.join(self.repo, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)

    def read(self, relative):
        with open(os.path.join(self.repo, relative)) as source:
            return source.read()

    def status_file(self, status):
        return "---\nstatus: %s\nsummary: Sign in\nupdated: 2024-01-02\n---\n\n# Notes\n" % status

    def add_items(self, workstream_status="open", patch_status="open"):
        self.write("workflow/workstreams/001-user-auth/STATUS.md", self.status_file(workstream_status))
        for artifact in ("spec.md", "ux.md", "plan.md", "tasks.md"):
            self.write("workflow/workstreams/001-user-auth/" + artifact, "# %s\n\nText.\n\n" % artifact)
        self.write("workflow/patches/0007-fix-login.md", self.status_file(patch_status))

    def requests(self, since=0):
        return [(method, path.replace("/api/v3/repos/" + REPO, "")) for method, path, _, _ in self.server.log[since:]]

    def assertSynced(self, result, *lines):
        self.assertEqual((result.returncode, result.stderr.decode()), (0, ""))
        self.assertEqual(result.stdout.decode(), "".join(line + "\n" for line in lines))

    def test_first_sync_creates_links_and_records_then_a_second_only_updates(self):
        self.add_items()
        self.assertSynced(self.tvw("github", "sync", "--all"),
                          "Synced workstream: 001-user-auth -> #1", "Synced patch: 0007-fix-login -> #6")
        sub = "/issues/1/sub_issues"
        self.assertEqual(self.requests(), [("POST", "/issues"),
                                           *[call for _ in range(4) for call in
                                             (("POST", "/issues"), ("GET", sub), ("POST", sub))],
                                           ("POST", "/issues")])
        self.assertTrue(all(auth == "token e2e" for _, _, _, auth in self.server.log))
        self.assertEqual([self.server.issues[n]["title"] for n in range(1, 7)],
                         ["Workstream 001: User Auth", "001-user-auth/spec.md", "001-user-auth/ux.md",
                          "001-user-auth/plan.md", "001-user-auth/tasks.md", "Patch 0007: Fix Login"])
        self.assertEqual(self.server.issues[1]["children"], [2, 3, 4, 5])
        self.assertEqual(self.server.log[0][2], {
            "title": "Workstream 001: User Auth",
            "body": BANNER + "\n\n- Workstream: `001-user-auth`\n- Status: `open`\n- Summary: Sign in\n- Path: `"
            + "workflow/workstreams/001-user-auth"
            + "`\n- Synced files: `spec.md`, `ux.md`, `plan.md`, `tasks.md`\n"})
        self.assertEqual(self.server.log[3][2], {"sub_issue_id": (1 << 32) + 97 * 2})
        self.assertEqual(
            self.read("workflow/workstreams/001-user-auth/STATUS.md"),
            "---\nstatus: open\nsummary: Sign in\nupdated: 2024-01-02\ngithub:\n  issue: null\n  parent_issue:\n"
            + link(1) + "  sub_issues:\n"
            + "".join("    %s:\n" % name + link(number).replace("    ", "      ")
                      for name, number in (("plan.md", 4), ("spec.md", 2), ("tasks.md", 5), ("ux.md", 3)))
            + "\n---\n\n# Notes\n")
        self.assertEqual(self.read("workflow/patches/0007-fix-login.md"),
                         "---\nstatus: open\nsummary: Sign in\nupdated: 2024-01-02\ngithub:\n  issue:\n" + link(6)
                         + "  parent_issue: null\n  sub_issues: {}\n\n---\n\n# Notes\n")

        # A hand-made comment stays only if the files are not written again.
        for item in ("workflow/workstreams/001-user-auth/STATUS.md", "workflow/patches/0007-fix-login.md"):
            self.write(item, self.read(item).replace("updated:", "# mine\nupdated:"))
        before = len(self.server.log)
        self.assertSynced(self.tvw("github", "sync", "--all"),
                          "Synced workstream: 001-user-auth -> #1", "Synced patch: 0007-fix-login -> #6")
        self.assertEqual(self.requests(before),
                         [("PATCH", "/issues/1"), ("PATCH", "/issues/2"), ("GET", sub), ("PATCH", "/issues/3"),
                          ("GET", sub), ("PATCH", "/issues/4"), ("GET", sub), ("PATCH", "/issues/5"), ("GET", sub),
                          ("PATCH", "/issues/6")])
        self.assertIn("# mine\n", self.read("workflow/workstreams/001-user-auth/STATUS.md"))
        self.assertIn("# mine\n", self.read("workflow/patches/0007-fix-login.md"))

    def test_a_failed_call_shows_the_clients_message(self):
        self.write("workflow/github.yml", "enabled: true\nrepo: acme/elsewhere\n")
        self.add_items()
        result = self.tvw("github", "sync", "0007")
        self.assertEqual((result.returncode, result.stdout), (1, b""))
        self.assertEqual(result.stderr.decode(),
                         "GitHub API call failed for `/repos/acme/elsewhere/issues`: gh: Not Found (HTTP 404)\n")

    def test_a_moved_issue_is_not_mistaken_for_the_one_updated(self):
        # GitHub answers a PATCH of a transferred issue with 301; gh follows it as a GET.
        self.add_items()
        self.assertSynced(self.tvw("github", "sync", "0007"), "Synced patch: 0007-fix-login -> #1")
        recorded = self.read("workflow/patches/0007-fix-login.md")
        self.server.script.append(("PATCH", "/api/v3/repos/acme/widgets/issues/1", 301,
                                   "/api/v3/repos/elsewhere/other/issues/1"))
        result = self.tvw("github", "sync", "0007")
        self.assertEqual((result.returncode, result.stdout), (1, b""))
        self.assertEqual(result.stderr.decode(), "GitHub answered `/repos/acme/widgets/issues/1` with another issue: "
                         "https://github.example/elsewhere/other/issues/1\n")
        self.assertEqual(self.requests()[-2:], [("PATCH", "/issues/1"), ("GET", "/api/v3/repos/elsewhere/other/issues/1")])
        self.assertEqual(self.read("workflow/patches/0007-fix-login.md"), recorded)

    def test_the_secondary_rate_limit_is_waited_out_and_the_primary_one_is_not(self):
        self.add_items()
        path = "/api/v3/repos/acme/widgets/issues"
        secondary = {"message": "You have exceeded a secondary rate limit. Please wait a few minutes before you try "
                     "again.", "documentation_url": "https://docs.github.com/rest/overview/rate-limits-for-the-rest-api"}
        self.server.script += [("POST", path, 403, secondary), ("POST", path, 429, {"message": "Too Many Requests"})]
        env = dict(self.env, TAVRIN_WORKFLOW_GH_RETRY_WAIT="0")
        result = self.tvw("github", "sync", "0007", env=env)
        self.assertEqual((result.returncode, result.stdout.decode()), (0, "Synced patch: 0007-fix-login -> #1\n"))
        self.assertEqual(result.stderr.decode(), "GitHub rate limit reached; retrying `/repos/acme/widgets/issues` in 0 s\n" * 2)
        self.assertEqual(self.requests(), [("POST", "/issues")] * 3)
        self.assertEqual(len(self.server.issues), 1)

        # Five waits at most for one call.
        self.write("workflow/patches/0008-more.md", self.status_file("open"))
        self.server.script += [("POST", path, 429, {"message": "Too Many Requests"})] * 6
        before = len(self.server.log)
        result = self.tvw("github", "sync", "0008", env=env)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode().count("GitHub rate limit reached; retrying"), 5)
        self.assertTrue(result.stderr.decode().endswith(
            "GitHub API call failed for `/repos/acme/widgets/issues`: gh: Too Many Requests (HTTP 429)\n"))
        self.assertEqual(len(self.server.log) - before, 6)

        self.server.script.append(("POST", path, 403, {"message": "API rate limit exceeded for user ID 1."}))
        before = len(self.server.log)
        result = self.tvw("github", "sync", "0008", env=env)
        self.assertEqual(result.returncode, 1)
        self.assertNotIn("retrying", result.stderr.decode())
        self.assertEqual(len(self.server.log) - before, 1)

    def test_an_endless_answer_is_cut_off_at_the_cap(self):
        self.add_items()
        self.assertEqual(self.tvw("github", "sync", "001").returncode, 0)
        self.server.script.append(("GET", "/api/v3/repos/acme/widgets/issues/1/sub_issues", "endless", None))
        result = self.tvw("github", "sync", "001")
        self.assertEqual((result.returncode, result.stdout), (1, b""))
        self.assertEqual(result.stderr.decode(),
                         "Failed to parse GitHub API response for `/repos/acme/widgets/issues/1/sub_issues`.\n")


@unittest.skipUnless(TVW, "TVW must name the built tvw")
class OutOfMemoryTest(unittest.TestCase):
    def test_running_out_of_memory_is_one_line_and_status_one(self):
        import resource

        scratch = tempfile.mkdtemp(prefix="tavrin-e2e-oom-")
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        repo = os.path.join(scratch, "repo")
        os.makedirs(os.path.join(repo, "workflow", "patches"))
        os.mkdir(os.path.join(repo, ".git"))
        with open(os.path.join(repo, "workflow", "github.yml"), "w") as out:
            out.write("enabled: true\nrepo: acme/widgets\n")
        with open(os.path.join(repo, "workflow", "patches", "0001-a.md"), "w") as out:
            out.write("---\nstatus: open\nsummary: a\nupdated: 2024-01-02\n---\n")
        # A client that prints without end: tvw holds up to 64 MiB of it, more than it is given here.
        flood = os.path.join(scratch, "gh")
        with open(flood, "w") as out:
            out.write("#!/bin/sh\nexec yes\n")
        os.chmod(flood, 0o755)
        env = {key: value for key, value in os.environ.items() if key not in CLEARED}
        env["TAVRIN_WORKFLOW_GH_BIN"] = flood

        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))

        result = subprocess.run([TVW, "github", "sync", "0001"], cwd=repo, env=env, capture_output=True, timeout=120,
                                stdin=subprocess.DEVNULL, preexec_fn=limit)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (1, b"", b"Out of memory\n"))


# Room for the program and its libraries, but not for 64 MiB of output.
LIMIT = 96 << 20


if __name__ == "__main__":
    unittest.main()
