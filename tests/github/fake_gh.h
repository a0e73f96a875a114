#pragma once

#include <gtest/gtest.h>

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

/// A stand-in for the GitHub command-line client (tests/github/fake_gh_main.cpp,
/// built beside the tests): `{bin} api <path> ...` answered from a JSON state
/// file beside `bin`, the way GitHub's REST API answers the four issue
/// endpoints, with issue objects that carry GitHub's full key set (ids above
/// 2^32 that differ from the numbers, nested objects with ids of their own).
/// Errors come as `gh` prints them: a JSON body on standard output,
/// "gh: <message> (HTTP <status>)" on standard error, exit 1. Every call's
/// arguments, standard input and working directory are logged. A rule in
/// `failures` makes the next matching call misbehave instead.
///
/// The stand-in in a directory of its own, with its state and call log.
class FakeGh {
public:
    explicit FakeGh(const tavrin_workflow::testing::TempDir& dir, std::string_view repo = "acme/widgets")
        : dir_(dir.mkdir("fake-gh")) {
        // Linked, not copied: the program finds its state beside the name it was started by.
        bin_ = dir_ / "gh";
        std::filesystem::create_symlink(TAVRIN_FAKE_GH, bin_);
        json::Object state;
        state.emplace("repo", json::Value{std::string(repo)});
        state.emplace("next_number", json::Value{std::uint64_t{1}});
        state.emplace("issues", json::Value{json::Object{}});
        state.emplace("failures", json::Value{json::Array{}});
        write_state(json::Value{std::move(state)});
    }

    [[nodiscard]] std::string bin() const { return bin_.string(); }

    [[nodiscard]] json::Value state() const {
        // Parses the file afresh on each call, so the result is a snapshot: changes to it take
        // effect once write_state() stores them.
        auto value = json::read(tavrin_workflow::testing::slurp(dir_ / "state.json"));
        EXPECT_TRUE(value) << value.error().message;
        return value.value_or(json::Value{});
    }
    void write_state(const json::Value& state) const {
        // The temporary stream is flushed and closed at the end of this statement, so a script
        // started afterwards reads the complete new state.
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
        // Links are stored as ids, so the child's number is translated first: child 3 becomes
        // 5000003007. Both issues must exist in the state, but erasing does nothing when the link
        // is not there.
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
            // Stopping one short of the end guarantees a value after the flag. A repeated
            // `--method` takes the last value and a missing one means GET, both as in the script.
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

    // Drops the log alone: issues, numbering and unused failure rules stay, and indexes into
    // calls() start from 0 again. Removing a file that does not exist is no error here.
    void clear_calls() const { std::filesystem::remove(dir_ / "calls.jsonl"); }

private:
    // The data lives on disk under these paths, not in the object, which is why methods that
    // change it can be const.
    std::filesystem::path dir_;
    std::filesystem::path bin_;
};

}  // namespace tavrin_workflow::github::testing
