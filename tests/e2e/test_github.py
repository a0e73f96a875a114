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

    def handle_any(self):
        raw = self.body()
        payload = json.loads(raw) if raw else None
        with self.server.lock:
            self.server.log.append((self.command, self.path, payload, self.headers.get("Authorization")))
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
            + os.path.join(self.repo, "workflow/workstreams/001-user-auth")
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

    def test_completed_items_are_created_then_closed(self):
        self.add_items(workstream_status="completed", patch_status="completed")
        self.assertSynced(self.tvw("github", "sync", "0007"), "Synced patch: 0007-fix-login -> #1")
        self.assertEqual(self.requests(), [("POST", "/issues"), ("PATCH", "/issues/1")])
        self.assertEqual(self.server.log[1][2]["state"], "closed")
        self.assertSynced(self.tvw("github", "sync", "001-user-auth"), "Synced workstream: 001-user-auth -> #2")
        self.assertEqual([issue["state"] for issue in self.server.issues.values()], ["closed"] * 6)

    def test_an_artifact_unlinked_on_the_server_is_linked_again(self):
        self.add_items()
        self.assertEqual(self.tvw("github", "sync", "001").returncode, 0)
        self.server.issues[1]["children"].remove(4)
        before = len(self.server.log)
        self.assertSynced(self.tvw("github", "sync", "001"), "Synced workstream: 001-user-auth -> #1")
        links = [entry[2] for entry in self.server.log[before:] if entry[0] == "POST"]
        self.assertEqual(links, [{"sub_issue_id": (1 << 32) + 97 * 4}])
        self.assertEqual(sorted(self.server.issues[1]["children"]), [2, 3, 4, 5])

    def test_a_failed_call_shows_the_clients_message(self):
        self.write("workflow/github.yml", "enabled: true\nrepo: acme/elsewhere\n")
        self.add_items()
        result = self.tvw("github", "sync", "0007")
        self.assertEqual((result.returncode, result.stdout), (1, b""))
        self.assertEqual(result.stderr.decode(),
                         "GitHub API call failed for `/repos/acme/elsewhere/issues`: gh: Not Found (HTTP 404)\n")

    def test_changed_syncs_the_linked_items_of_the_latest_push(self):
        self.add_items()
        self.write("workflow/workstreams/002-search/STATUS.md", self.status_file("open"))
        self.assertEqual(self.tvw("github", "sync", "001").returncode, 0)
        self.assertEqual(self.tvw("github", "sync", "0007").returncode, 0)
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "first")
        first = subprocess.run(["git", "rev-parse", "HEAD"], cwd=self.repo, capture_output=True,
                               check=True).stdout.decode().strip()
        self.write("workflow/workstreams/001-user-auth/ux.md", "# ux.md\n\nChanged.\n")
        self.write("workflow/workstreams/002-search/STATUS.md", self.status_file("completed"))
        self.write("workflow/decisions/0001-choice.md", "# Choice\n")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "second")

        payload = os.path.join(self.scratch, "event.json")
        with_payload = dict(self.env, GITHUB_EVENT_PATH=payload)
        expected = ("Synced workstream: 001-user-auth -> #1", "Skipped unlinked workstream in --changed mode: 002-search")
        for env, before in ((self.env, None), (with_payload, first), (with_payload, "0" * 40)):
            with self.subTest(before=before, payload=env is with_payload):
                if before is not None:
                    with open(payload, "w") as out:
                        json.dump({"ref": "refs/heads/main", "before": before, "after": "HEAD"}, out)
                start = len(self.server.log)
                self.assertSynced(self.tvw("github", "sync", "--changed", env=env), *expected)
                self.assertEqual(len(self.server.log) - start, 9)
                self.assertIn("Changed.", self.server.issues[3]["body"])

        # Only the configuration and decisions changed: nothing to sync.
        self.write("workflow/github.yml", self.read("workflow/github.yml") + "# note\n")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "third")
        self.assertSynced(self.tvw("github", "sync", "--changed", "--dry-run"),
                          "No tracked items matched the requested GitHub sync scope.")

    def test_dry_run_calls_nothing(self):
        self.add_items()
        self.assertSynced(self.tvw("github", "sync", "--all", "--dry-run"),
                          "Would sync workstream: 001-user-auth", "Would sync patch: 0007-fix-login")
        self.assertEqual(self.server.log, [])
        self.assertNotIn("github:", self.read("workflow/patches/0007-fix-login.md"))


if __name__ == "__main__":
    unittest.main()
