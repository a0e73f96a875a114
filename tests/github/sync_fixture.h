/*
 * Prepares a temporary repository with sync enabled and points the program at a fake GitHub client
 * through the environment. Tests add workstreams, build a command with one of the sync helpers,
 * and compare counts(), which sorts the client's logged requests by kind. Environment variables
 * and the SIGPIPE handler belong to the whole process, so both are put back after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "commands/repository_fixture.h"
#include "github/fake_gh.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::github::testing {

/// Sets or unsets an environment variable for one test and puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) previous_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // An empty `previous_` means the variable was not set at all, so it is removed again, not set
    // to an empty text.
    ~ScopedEnv() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> previous_;
};

inline constexpr std::string_view CONFIG = "enabled: true\nrepo: acme/widgets\n";

/// The calls of a sync by the four kinds of request.
struct CallCounts {
    int creations = 0, updates = 0, listings = 0, links = 0;
    bool operator==(const CallCounts&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to print counts in failure messages.
inline void PrintTo(const CallCounts& counts, std::ostream* out) {
    *out << "{creations " << counts.creations << ", updates " << counts.updates << ", listings " << counts.listings
         << ", links " << counts.links << "}";
}

/// A repository configured for sync against the stand-in client.
class SyncTest : public commands::testing::RepositoryTest {
protected:
    // Must precede `bin`, whose initialiser asks it for the client's path.
    FakeGh gh{dir};
    ScopedEnv bin{"TAVRIN_WORKFLOW_GH_BIN", gh.bin()};
    // GitHub Actions sets this variable for its jobs, so it is cleared to keep a surrounding job's
    // event out of the tests.
    ScopedEnv event{"GITHUB_EVENT_PATH", std::nullopt};
    // With SIGPIPE ignored, writing to a child that has already exited returns EPIPE and does not
    // kill the test process.
    void (*previous_pipe_handler)(int) = std::signal(SIGPIPE, SIG_IGN);

    void SetUp() override {
        RepositoryTest::SetUp();
        dir.write("repo/workflow/github.yml", CONFIG);
    }
    void TearDown() override { std::signal(SIGPIPE, previous_pipe_handler); }

    /// A workstream folder with its status file and the four documents
    /// (without those named in `missing`).
    std::filesystem::path full_workstream(std::string_view name, std::string_view status = "open",
                                          std::vector<std::string> missing = {}) const {
        // workstream() returns the path of the status file, so its parent is the folder.
        auto path = workstream(name, commands::testing::status_text(status, "Summary of " + std::string(name),
                                                                    "2024-01-02"))
                        .parent_path();
        for (std::string_view artifact : {"spec.md", "ux.md", "plan.md", "tasks.md"}) {
            if (std::ranges::find(missing, artifact) != missing.end()) continue;
            dir.write("repo/workflow/workstreams/" + std::string(name) + "/" + std::string(artifact),
                      "# " + std::string(artifact) + "\n\nText.\n\n");
        }
        return path;
    }

    cli::Command sync(cli::GithubSyncArgs args) const { return cli::GithubCommand{std::move(args)}; }
    cli::Command sync_all(bool dry_run = false) const {
        return sync({.all = true, .dry_run = dry_run});
    }
    cli::Command sync_target(std::string target, bool dry_run = false) const {
        return sync({.target = std::move(target), .dry_run = dry_run});
    }

    /// How many calls went to each kind of request since the log was cleared.
    CallCounts counts() const {
        CallCounts counts;
        for (const auto& request : gh.requests()) {
            // A link request ends in "/sub_issues", which does not end in "/issues", so it is not
            // counted as a creation too.
            if (request.starts_with("POST ") && request.ends_with("/issues")) ++counts.creations;
            if (request.starts_with("PATCH ")) ++counts.updates;
            if (request.starts_with("GET ") && request.ends_with("/sub_issues")) ++counts.listings;
            if (request.starts_with("POST ") && request.ends_with("/sub_issues")) ++counts.links;
        }
        return counts;
    }
};

}  // namespace tavrin_workflow::github::testing
