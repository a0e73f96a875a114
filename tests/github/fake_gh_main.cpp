// A stand-in for the GitHub command-line client, built for the tests: `gh
// api <path> ...` answered from the JSON state file beside the path it was
// started by, the way GitHub's REST API answers the four issue endpoints.
// Compiled, so that a test's dozens of calls cost milliseconds, not an
// interpreter's start each. tests/github/fake_gh.h describes what it does.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path here;
json state;
// The log entry under construction. Fields set after `log_call` runs don't reach the log.
json call;

std::string slurp(std::istream& in) { return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}; }

// `dump()` without an indent keeps an entry on one line and escapes newlines inside strings, so
// the log can be read line by line.
void log_call() {
    std::ofstream(here / "calls.jsonl", std::ios::app) << call.dump() << "\n";
}

void save() { std::ofstream(here / "state.json", std::ios::trunc) << state.dump(); }

// `_Exit` flushes no streams and runs no destructors of static objects, so output still buffered
// would be lost without the two flushes.
[[noreturn]] void finish(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(code);
}

// Ends the call without `save`, so the state file stays as it was, apart from a rule's count,
// which `main` has saved by then.
[[noreturn]] void http_error(int status, const std::string& message) {
    std::cout << json{{"message", message},
                      {"documentation_url", "https://docs.github.com/rest"},
                      {"status", std::to_string(status)}}
                     .dump();
    std::cerr << "gh: " << message << " (HTTP " << status << ")\n";
    finish(1);
}

// Saves before printing, so that a caller who has the answer also finds the change in the state
// file.
[[noreturn]] void answer(const json& value) {
    save();
    std::cout << value.dump(2) << "\n";
    finish(0);
}

// Fills in GitHub's key set from the few fields stored per issue. The number must already be in
// `state`, or `at` throws.
json issue_object(std::uint64_t number) {
    const auto& issues = state["issues"];
    const auto& issue = issues.at(std::to_string(number));
    const std::string repo = state["repo"];
    const std::string api = "https://api.github.com/repos/" + repo + "/issues/" + std::to_string(number);
    const bool closed = issue["state"] == "closed";
    const std::uint64_t id = issue["id"];
    return {
        {"url", api},
        {"repository_url", "https://api.github.com/repos/" + repo},
        {"labels_url", api + "/labels{/name}"},
        {"comments_url", api + "/comments"},
        {"events_url", api + "/events"},
        {"html_url", "https://github.com/" + repo + "/issues/" + std::to_string(number)},
        {"id", id},
        {"node_id", "I_kwDO" + std::to_string(id)},
        {"number", number},
        {"title", issue["title"]},
        {"user",
         {{"login", "octocat"}, {"id", 583231}, {"node_id", "MDQ6VXNlcjU4MzIzMQ=="}, {"type", "User"},
          {"site_admin", false}}},
        {"labels", json::array({{{"id", 208045946},
                                 {"node_id", "MDU6TGFiZWwyMDgwNDU5NDY="},
                                 {"name", "planning"},
                                 {"color", "f29513"},
                                 {"default", false}}})},
        {"state", issue["state"]},
        {"locked", false},
        {"assignee", nullptr},
        {"assignees", json::array()},
        {"milestone", nullptr},
        {"comments", 0},
        {"created_at", "2024-01-02T03:04:05Z"},
        {"updated_at", "2024-01-02T03:04:05Z"},
        {"closed_at", closed ? json("2024-01-02T03:04:05Z") : json(nullptr)},
        {"author_association", "OWNER"},
        {"type", nullptr},
        {"active_lock_reason", nullptr},
        {"sub_issues_summary", {{"total", issue["sub_issues"].size()}, {"completed", 0}, {"percent_completed", 0}}},
        {"body", issue["body"]},
        {"closed_by", nullptr},
        {"reactions", {{"url", api + "/reactions"}, {"total_count", 0}, {"+1", 0}, {"-1", 0}}},
        {"timeline_url", api + "/timeline"},
        {"performed_via_github_app", nullptr},
        {"state_reason", closed ? json("completed") : json(nullptr)},
    };
}

// Finds an issue's number by scanning for its id. JSON values are compared, so null or an id given
// as a string matches nothing.
std::optional<std::uint64_t> by_id(const json& id) {
    for (const auto& [number, issue] : state["issues"].items()) {
        if (issue["id"] == id) return std::stoull(number);
    }
    return std::nullopt;
}

// Keeps empty parts, which the routing in `main` relies on: "/1/sub_issues" gives "", "1" and
// "sub_issues". `getline` reports no empty part at the end, so "/1/" has its last one added by
// hand.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    if (text.empty()) parts.emplace_back();
    return parts;
}

/// Whoever else holds an exclusive lock on `file` right now.
bool locked_by_other(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // `LOCK_NB` makes `flock` fail at once where it would otherwise wait. If the lock is free,
    // this takes it briefly, and closing the descriptor releases it.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

/// Misbehaves as the matching rule says, or returns to answer as usual.
void apply(json& rule) {
    if (rule.contains("replace_with_dir")) {
        const std::string path = rule["replace_with_dir"];
        fs::remove(path);
        fs::create_directory(path);
    }
    if (rule.contains("write_file")) {
        std::ofstream(rule["write_file"].get<std::string>(), std::ios::trunc) << rule["write_text"].get<std::string>();
    }
    if (rule.contains("probe_lock")) call["locked"] = locked_by_other(rule["probe_lock"]);
    if (rule["mode"] == "close_stdin") {
        // `main` logs after `apply` returns, which doesn't happen in this mode. The entry keeps a
        // null `stdin`, as the body is left unread.
        log_call();
        ::close(STDIN_FILENO);
        finish(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // `absolute` doesn't follow links, so a link in a test's directory leads to the state beside
    // the link, not to the directory of the built program.
    here = fs::absolute(fs::path(argv[0])).parent_path();
    {
        std::ifstream in(here / "state.json");
        state = json::parse(in);
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    call = {{"argv", args}, {"cwd", fs::current_path().string()}, {"stdin", nullptr}};

    if (args.size() < 2 || args[0] != "api") {
        log_call();
        std::cerr << "unknown command " << (args.empty() ? "[]" : "['" + args[0] + "']") << " for \"gh\"\n";
        finish(1);
    }
    const std::string path = args[1];
    std::string method = "GET";
    bool reads_input = false;
    // Each flag comes with a value, hence the steps of two. A known flag in last place has no
    // value and is refused as unknown.
    for (std::size_t index = 2; index < args.size();) {
        const auto& flag = args[index];
        if ((flag == "-H" || flag == "--method" || flag == "--input") && index + 1 < args.size()) {
            if (flag == "--method") method = args[index + 1];
            if (flag == "--input") reads_input = args[index + 1] == "-";
            index += 2;
        } else {
            log_call();
            std::cerr << "unknown flag: " << flag << "\n";
            finish(1);
        }
    }

    json* rule = nullptr;
    // The first live rule for this method and path wins, one per call. Spent rules stay in the
    // list with a count of 0: with `times` 2, the first call leaves 1, the second 0, and the third
    // is answered as usual.
    for (auto& candidate : state["failures"]) {
        const std::int64_t times = candidate.value("times", std::int64_t{1});
        if (candidate["method"] == method && candidate["path"] == path && times > 0) {
            candidate["times"] = times - 1;
            rule = &candidate;
            break;
        }
    }
    if (rule) {
        // Saved before the rule acts, because a mode that ends the process early doesn't get to
        // `answer`. With the count unsaved, the rule would fire again on the next call.
        save();
        apply(*rule);
    }

    if (reads_input) call["stdin"] = slurp(std::cin);
    log_call();
    // Mode "answer" matches none of the branches and goes on to the normal reply, once `apply` has
    // had its side effects.
    if (rule) {
        const std::string mode = (*rule)["mode"];
        if (mode == "error") {
            std::cerr << rule->value("stderr", "");
            finish(static_cast<int>(rule->value("code", 1)));
        }
        if (mode == "signal") {
            std::cerr << rule->value("stderr", "");
            std::cerr.flush();
            std::raise(SIGTERM);
        }
        if (mode == "output") {
            std::cout << (*rule)["stdout"].get<std::string>();
            finish(0);
        }
        if (mode == "echo_stdin") {
            // With `--input -` the input was drained above and nothing is left to print. This
            // shows what a call without a body finds on its standard input.
            std::cout << slurp(std::cin);
            finish(0);
        }
    }

    const std::string repo = "/repos/" + state["repo"].get<std::string>() + "/issues";
    if (!path.starts_with(repo)) http_error(404, "Not Found");
    // The collection itself leaves {""}, issue 1 leaves {"", "1"}, and a path ending in "/issuesx"
    // leaves {"x"}, which no route accepts.
    const auto rest = split(path.substr(repo.size()), '/');
    // With exceptions off, malformed text becomes a value that is no object, so creating an issue
    // from it ends in a 422.
    json body = call["stdin"].is_string() ? json::parse(call["stdin"].get<std::string>(), nullptr, false) : json();
    auto& issues = state["issues"];

    if (rest == std::vector<std::string>{""} && method == "POST") {
        if (!body.is_object() || !body.contains("title") || !body["title"].is_string()) {
            http_error(422, "Validation Failed");
        }
        const std::uint64_t number = state.value("next_number", std::uint64_t{1});
        state["next_number"] = number + 1;
        // Issue 1 gets id 5000001007, above 2^32 and unlike its number, so code that confuses the
        // two or cuts ids to 32 bits is noticed.
        issues[std::to_string(number)] = {{"id", 5000000000 + 1000 * number + 7},
                                          {"title", body["title"]},
                                          {"body", body.value("body", json())},
                                          {"state", "open"},
                                          {"sub_issues", json::array()}};
        answer(issue_object(number));
    }
    if (rest.size() == 2 && rest[0].empty() && issues.contains(rest[1])) {
        const auto number = std::stoull(rest[1]);
        if (method == "PATCH") {
            for (const auto* key : {"title", "body", "state"}) {
                if (body.contains(key)) issues[rest[1]][key] = body[key];
            }
            answer(issue_object(number));
        }
        if (method == "GET") answer(issue_object(number));
    }
    if (rest.size() == 3 && rest[0].empty() && issues.contains(rest[1]) && rest[2] == "sub_issues") {
        auto& parent = issues[rest[1]];
        if (method == "GET") {
            json listed = json::array();
            // The dereference needs every linked id to belong to an issue. The POST below checks
            // that before it adds one.
            for (const auto& child : parent["sub_issues"]) listed.push_back(issue_object(*by_id(child)));
            answer(listed);
        }
        if (method == "POST") {
            // Links go by id, not by number. A missing id becomes null, which `by_id` doesn't
            // find, so it ends in a 404.
            const auto child_id = body.value("sub_issue_id", json());
            if (!by_id(child_id)) http_error(404, "Not Found");
            for (const auto& linked : parent["sub_issues"]) {
                if (linked == child_id) http_error(422, "Validation Failed");
            }
            parent["sub_issues"].push_back(child_id);
            answer(issue_object(std::stoull(rest[1])));
        }
    }
    http_error(404, "Not Found");
}
