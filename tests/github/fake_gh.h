#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::github::testing {

/// A stand-in for the GitHub command-line client: `{bin} api <path> ...`
/// answered from a JSON state file beside it, the way GitHub's REST API
/// answers the four issue endpoints, with issue objects that carry GitHub's
/// full key set (ids above 2^32 that differ from the numbers, nested objects
/// with ids of their own). Errors come as `gh` prints them: a JSON body on
/// standard output, "gh: <message> (HTTP <status>)" on standard error, exit 1.
/// Every call's arguments, standard input and working directory are logged.
/// A rule in `failures` makes the next matching call misbehave instead.
inline constexpr std::string_view FAKE_GH_SCRIPT = R"PY(#!/usr/bin/env python3
import fcntl, json, os, signal, sys

here = os.path.dirname(os.path.abspath(__file__))
state_path = os.path.join(here, "state.json")
with open(state_path) as f:
    state = json.load(f)

args = sys.argv[1:]
call = {"argv": args, "cwd": os.getcwd(), "stdin": None}

def log():
    with open(os.path.join(here, "calls.jsonl"), "a") as f:
        f.write(json.dumps(call) + "\n")

def save():
    with open(state_path, "w") as f:
        json.dump(state, f)

def http_error(status, message):
    sys.stdout.write(json.dumps({"message": message, "documentation_url": "https://docs.github.com/rest",
                                 "status": str(status)}))
    sys.stderr.write("gh: %s (HTTP %d)\n" % (message, status))
    sys.exit(1)

if len(args) < 2 or args[0] != "api":
    log()
    sys.stderr.write("unknown command %r for \"gh\"\n" % (args[:1],))
    sys.exit(1)
path = args[1]
method, reads_input, index = "GET", False, 2
while index < len(args):
    flag = args[index]
    if flag in ("-H", "--method", "--input") and index + 1 < len(args):
        if flag == "--method":
            method = args[index + 1]
        if flag == "--input":
            reads_input = args[index + 1] == "-"
        index += 2
    else:
        log()
        sys.stderr.write("unknown flag: %s\n" % flag)
        sys.exit(1)

rule = None
for candidate in state.get("failures", []):
    if candidate["method"] == method and candidate["path"] == path and candidate.get("times", 1) > 0:
        candidate["times"] = candidate.get("times", 1) - 1
        rule = candidate
        break
if rule is not None:
    save()
    if "replace_with_dir" in rule:
        os.remove(rule["replace_with_dir"])
        os.mkdir(rule["replace_with_dir"])
    if "write_file" in rule:
        with open(rule["write_file"], "w") as f:
            f.write(rule["write_text"])
    if "probe_lock" in rule:
        with open(rule["probe_lock"]) as f:
            try:
                fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                call["locked"] = False
            except BlockingIOError:
                call["locked"] = True
    if rule["mode"] == "close_stdin":
        log()
        os.close(0)
        sys.exit(0)

if reads_input:
    call["stdin"] = sys.stdin.read()
log()
if rule is not None:
    mode = rule["mode"]
    if mode == "error":
        sys.stderr.write(rule.get("stderr", ""))
        sys.exit(rule.get("code", 1))
    if mode == "signal":
        sys.stderr.write(rule.get("stderr", ""))
        sys.stderr.flush()
        os.kill(os.getpid(), signal.SIGTERM)
    if mode == "output":
        sys.stdout.write(rule["stdout"])
        sys.exit(0)
    if mode == "echo_stdin":
        sys.stdout.write(sys.stdin.read())
        sys.exit(0)

repo = "/repos/" + state["repo"] + "/issues"
if not path.startswith(repo):
    http_error(404, "Not Found")
rest = path[len(repo):].split("/")
body = json.loads(call["stdin"]) if call["stdin"] is not None else None
issues = state.setdefault("issues", {})
url = "https://github.com/" + state["repo"] + "/issues/"
api = "https://api.github.com" + repo + "/"

def issue_object(number):
    issue = issues[str(number)]
    children = issue["sub_issues"]
    return {
        "url": api + str(number), "repository_url": "https://api.github.com/repos/" + state["repo"],
        "labels_url": api + str(number) + "/labels{/name}", "comments_url": api + str(number) + "/comments",
        "events_url": api + str(number) + "/events", "html_url": url + str(number),
        "id": issue["id"], "node_id": "I_kwDO" + str(issue["id"]), "number": number, "title": issue["title"],
        "user": {"login": "octocat", "id": 583231, "node_id": "MDQ6VXNlcjU4MzIzMQ==", "type": "User",
                 "site_admin": False},
        "labels": [{"id": 208045946, "node_id": "MDU6TGFiZWwyMDgwNDU5NDY=", "name": "planning",
                    "color": "f29513", "default": False}],
        "state": issue["state"], "locked": False, "assignee": None, "assignees": [], "milestone": None,
        "comments": 0, "created_at": "2024-01-02T03:04:05Z", "updated_at": "2024-01-02T03:04:05Z",
        "closed_at": "2024-01-02T03:04:05Z" if issue["state"] == "closed" else None,
        "author_association": "OWNER", "type": None, "active_lock_reason": None,
        "sub_issues_summary": {"total": len(children), "completed": 0, "percent_completed": 0},
        "body": issue["body"], "closed_by": None,
        "reactions": {"url": api + str(number) + "/reactions", "total_count": 0, "+1": 0, "-1": 0},
        "timeline_url": api + str(number) + "/timeline", "performed_via_github_app": None,
        "state_reason": "completed" if issue["state"] == "closed" else None,
    }

def by_id(issue_id):
    for number, issue in issues.items():
        if issue["id"] == issue_id:
            return int(number)
    return None

def answer(value, status=200):
    save()
    sys.stdout.write(json.dumps(value, indent=2) + "\n")
    sys.exit(0)

if rest == [""] and method == "POST":
    if not isinstance(body, dict) or not isinstance(body.get("title"), str):
        http_error(422, "Validation Failed")
    number = state.get("next_number", 1)
    state["next_number"] = number + 1
    issues[str(number)] = {"id": 5000000000 + 1000 * number + 7, "title": body["title"],
                           "body": body.get("body"), "state": "open", "sub_issues": []}
    answer(issue_object(number), 201)
if len(rest) == 2 and rest[0] == "" and rest[1] in issues:
    number = int(rest[1])
    if method == "PATCH":
        issue = issues[rest[1]]
        for key in ("title", "body", "state"):
            if key in body:
                issue[key] = body[key]
        answer(issue_object(number))
    if method == "GET":
        answer(issue_object(number))
if len(rest) == 3 and rest[0] == "" and rest[1] in issues and rest[2] == "sub_issues":
    parent = issues[rest[1]]
    if method == "GET":
        answer([issue_object(by_id(child)) for child in parent["sub_issues"]])
    if method == "POST":
        child = by_id(body.get("sub_issue_id"))
        if child is None:
            http_error(404, "Not Found")
        if body["sub_issue_id"] in parent["sub_issues"]:
            http_error(422, "Validation Failed")
        parent["sub_issues"].append(body["sub_issue_id"])
        answer(issue_object(int(rest[1])), 201)
http_error(404, "Not Found")
)PY";

/// The stand-in in a directory of its own, with its state and call log.
class FakeGh {
public:
    explicit FakeGh(const tavrin_workflow::testing::TempDir& dir, std::string_view repo = "acme/widgets")
        : dir_(dir.mkdir("fake-gh")) {
        bin_ = dir.write("fake-gh/gh", FAKE_GH_SCRIPT);
        ::chmod(bin_.c_str(), 0755);
        json::Object state;
        state.emplace("repo", json::Value{std::string(repo)});
        state.emplace("next_number", json::Value{std::uint64_t{1}});
        state.emplace("issues", json::Value{json::Object{}});
        state.emplace("failures", json::Value{json::Array{}});
        write_state(json::Value{std::move(state)});
    }

    [[nodiscard]] std::string bin() const { return bin_.string(); }

    [[nodiscard]] json::Value state() const {
        auto value = json::read(tavrin_workflow::testing::slurp(dir_ / "state.json"));
        EXPECT_TRUE(value) << value.error().message;
        return value.value_or(json::Value{});
    }
    void write_state(const json::Value& state) const {
        std::ofstream(dir_ / "state.json", std::ios::binary) << json::write(state);
    }

    /// Makes the next call of `method` on `path` misbehave: "error" (exit
    /// `code` with `stderr`), "signal", "output" (exit 0 printing `stdout`)
    /// "close_stdin" (exit before reading the body) or "echo_stdin" (print
    /// whatever its standard input holds).
    /// With `replace_with_dir`, the file there becomes a directory first.
    void fail_next(std::string_view method, std::string_view path, std::string_view mode,
                   std::string_view text = "", const std::filesystem::path& replace_with_dir = {}) const {
        json::Object rule;
        rule.emplace(mode == "output" ? "stdout" : "stderr", json::Value{std::string(text)});
        if (!replace_with_dir.empty()) rule.emplace("replace_with_dir", json::Value{replace_with_dir.string()});
        add_rule(method, path, mode, std::move(rule));
    }

    /// Makes the next `times` calls of `method` on `path` fail as `gh` does
    /// on an HTTP error: `stderr` printed, exit 1.
    void fail_times(std::string_view method, std::string_view path, std::string_view stderr_text, int times) const {
        json::Object rule;
        rule.emplace("stderr", json::Value{std::string(stderr_text)});
        rule.emplace("times", json::Value{std::uint64_t(times)});
        add_rule(method, path, "error", std::move(rule));
    }

    /// Before it answers the next call of `method` on `path` as usual, the
    /// stand-in writes `text` to `file`, as an editor would meanwhile.
    void write_during_next(std::string_view method, std::string_view path, const std::filesystem::path& file,
                           std::string_view text) const {
        json::Object rule;
        rule.emplace("write_file", json::Value{file.string()});
        rule.emplace("write_text", json::Value{std::string(text)});
        add_rule(method, path, "answer", std::move(rule));
    }

    /// The next call of `method` on `path` logs whether someone else held an
    /// exclusive lock on `file` at that moment (`Call::locked`).
    void probe_lock_during_next(std::string_view method, std::string_view path,
                                const std::filesystem::path& file) const {
        json::Object rule;
        rule.emplace("probe_lock", json::Value{file.string()});
        add_rule(method, path, "answer", std::move(rule));
    }

    void add_rule(std::string_view method, std::string_view path, std::string_view mode, json::Object rule) const {
        auto value = state();
        auto& rules = std::get<json::Array>(std::get<json::Object>(value.data)["failures"].data);
        rule.insert_or_assign("method", json::Value{std::string(method)});
        rule.insert_or_assign("path", json::Value{std::string(path)});
        rule.insert_or_assign("mode", json::Value{std::string(mode)});
        rules.push_back(json::Value{std::move(rule)});
        write_state(value);
    }

    /// Removes a link between two issues, as someone on GitHub would.
    void unlink(std::uint64_t parent, std::uint64_t child) const {
        auto value = state();
        auto& issues = std::get<json::Object>(std::get<json::Object>(value.data)["issues"].data);
        auto child_id = std::get<json::Object>(issues[std::to_string(child)].data)["id"];
        auto& links = std::get<json::Array>(std::get<json::Object>(issues[std::to_string(parent)].data)["sub_issues"].data);
        std::erase(links, child_id);
        write_state(value);
    }

    /// One logged call.
    struct Call {
        std::vector<std::string> argv;
        std::optional<std::string> stdin_text;
        std::string cwd;
        std::optional<bool> locked{};  ///< what a lock probe found
    };

    [[nodiscard]] std::vector<Call> calls() const {
        std::vector<Call> calls;
        std::istringstream lines(tavrin_workflow::testing::slurp(dir_ / "calls.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            auto value = json::read(line);
            EXPECT_TRUE(value) << line;
            if (!value) continue;
            auto& members = std::get<json::Object>(value->data);
            Call call;
            for (const auto& argument : std::get<json::Array>(members["argv"].data)) {
                call.argv.push_back(std::get<std::string>(argument.data));
            }
            if (auto* text = std::get_if<std::string>(&members["stdin"].data)) call.stdin_text = *text;
            call.cwd = std::get<std::string>(members["cwd"].data);
            if (auto* locked = std::get_if<bool>(&members["locked"].data)) call.locked = *locked;
            calls.push_back(std::move(call));
        }
        return calls;
    }

    /// "METHOD path" of each call, in order.
    [[nodiscard]] std::vector<std::string> requests() const {
        std::vector<std::string> requests;
        for (const auto& call : calls()) {
            std::string method = "GET";
            for (std::size_t at = 0; at + 1 < call.argv.size(); ++at) {
                if (call.argv[at] == "--method") method = call.argv[at + 1];
            }
            requests.push_back(method + " " + (call.argv.size() > 1 ? call.argv[1] : ""));
        }
        return requests;
    }

    /// The title and state of issue `number` on the stand-in's side.
    [[nodiscard]] std::pair<std::string, std::string> issue(std::uint64_t number) const {
        auto value = state();
        auto& issues = std::get<json::Object>(std::get<json::Object>(value.data)["issues"].data);
        auto& issue = std::get<json::Object>(issues[std::to_string(number)].data);
        return {std::get<std::string>(issue["title"].data), std::get<std::string>(issue["state"].data)};
    }

    void clear_calls() const { std::filesystem::remove(dir_ / "calls.jsonl"); }

private:
    std::filesystem::path dir_;
    std::filesystem::path bin_;
};

}  // namespace tavrin_workflow::github::testing
