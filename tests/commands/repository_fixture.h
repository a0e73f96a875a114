#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/execute.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::commands::testing {

inline constexpr std::string_view ROOT_NOT_FOUND =
    "Repository root not found from the current working directory. Run this command from inside a git repository "
    "or worktree.";

inline std::string not_initialized(std::string_view program) {
    return "Repository is not initialized for Tavrin Workflow. Run `" + std::string(program) + " init` first.";
}

/// A status file's text with the known keys in their written order.
inline std::string status_text(std::string_view status, std::string_view summary, std::string_view updated,
                               std::string_view extra_lines = "") {
    return "---\nstatus: " + std::string(status) + "\nsummary: " + std::string(summary) +
           "\nupdated: " + std::string(updated) + "\n" + std::string(extra_lines) + "---\n\nBody.\n";
}

/// A temporary git repository (just a `.git` folder) whose commands run
/// through the dispatcher from its root unless a start is given.
class RepositoryTest : public ::testing::Test {
protected:
    tavrin_workflow::testing::TempDir dir;
    std::filesystem::path root = dir.mkdir("repo");

    void SetUp() override { dir.mkdir("repo/.git"); }

    /// The two entries that make the tree count as initialised.
    void initialize() const {
        dir.mkdir("repo/workflow/workstreams");
        dir.write("repo/workflow/decisions/README.md", "# Decisions\n");
    }

    std::filesystem::path workstream(std::string_view name, std::string_view status_file) const {
        return dir.write("repo/workflow/workstreams/" + std::string(name) + "/STATUS.md", status_file);
    }
    std::filesystem::path patch(std::string_view name, std::string_view text) const {
        return dir.write("repo/workflow/patches/" + std::string(name), text);
    }

    CommandResult run(cli::Command command, std::string_view program = "tvw",
                      std::optional<std::filesystem::path> start = std::nullopt) const {
        return execute(std::move(command), program, start.value_or(root));
    }

    /// The lines, or the error message prefixed with "error: " so that a
    /// mismatch shows which one came back.
    std::vector<std::string> lines(cli::Command command, std::string_view program = "tvw",
                                   std::optional<std::filesystem::path> start = std::nullopt) const {
        auto result = run(std::move(command), program, std::move(start));
        if (!result) return {"error: " + result.error().message};
        return *result;
    }

    std::string error(cli::Command command, std::string_view program = "tvw",
                      std::optional<std::filesystem::path> start = std::nullopt) const {
        auto result = run(std::move(command), program, std::move(start));
        if (result) return "no error";
        return result.error().message;
    }
};

}  // namespace tavrin_workflow::commands::testing
