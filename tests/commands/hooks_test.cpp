/*
 * Installs git hooks in a temporary repository and checks the line reported for each hook, the
 * refusal to replace a differing one, and the order of checks. Git does not accept the fixture's
 * own `.git` folder, so tests that need hooks in place call `make_git_repository` after
 * `initialize`.
 */
#include "commands/hooks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "commands/repository_fixture.h"
#include "platform/git.h"

namespace tavrin_workflow::commands::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr std::string_view FIRST = "Installed Tavrin Workflow git hooks.";
constexpr std::string_view LAST =
    "These hooks refresh `updated` metadata on commit and remind you to review status before pushing.";

class HooksRunner : public RepositoryTest {
protected:
    /// Makes the fixture's `.git` folder a real repository.
    void make_git_repository() const {
        const auto made = git::run(root, {"init", "-q"});
        ASSERT_TRUE(made && made->exit.succeeded());
    }

    std::string hook_line(std::string_view name, std::string_view state) const {
        return "- " + (root / ".git/hooks" / name).string() + " (" + std::string(state) + ")";
    }
};

TEST_F(HooksRunner, ReportsEachHookInstalledThenAlreadyCurrent) {
    initialize();
    make_git_repository();
    // A start in a subfolder must still lead to the hooks of the root.
    const auto start = dir.mkdir("repo/src");
    EXPECT_EQ(lines(cli::HooksCommand{}, "tvw", start),
              (Lines{std::string(FIRST), hook_line("pre-commit", "installed"), hook_line("pre-push", "installed"),
                     std::string(LAST)}));
    // `--force` matters for hooks that differ; with matching ones in place it still reports both
    // as current.
    EXPECT_EQ(lines(cli::HooksCommand{.force = true}),
              (Lines{std::string(FIRST), hook_line("pre-commit", "already current"),
                     hook_line("pre-push", "already current"), std::string(LAST)}));
}

TEST_F(HooksRunner, ForceReplacesAHookThatDiffers) {
    initialize();
    make_git_repository();
    const auto hook = dir.write("repo/.git/hooks/pre-push", "#!/bin/sh\n");
    EXPECT_EQ(error(cli::HooksCommand{}),
              "Hook already exists and differs: " + hook.string() + ". Re-run with `--force` to overwrite it.");
    // `pre-commit` is already current here because the refused run had installed it before it
    // stopped at `pre-push`. A refusal can thus leave one hook in place.
    EXPECT_EQ(lines(cli::HooksCommand{true}),
              (Lines{std::string(FIRST), hook_line("pre-commit", "already current"),
                     hook_line("pre-push", "installed"), std::string(LAST)}));
}

TEST_F(HooksRunner, ChecksTheRepositoryBeforeAskingGit) {
    // The fixture's empty `.git` folder is a root, but git would refuse it.
    EXPECT_EQ(error(cli::HooksCommand{}, "tvr"), not_initialized("tvr"));
    initialize();
    // Git's own words follow this prefix and may differ between versions, so just the start is
    // compared.
    EXPECT_TRUE(error(cli::HooksCommand{}).starts_with("Failed to locate the git hooks directory: fatal: "));
    EXPECT_FALSE(fs::exists(root / ".git/hooks"));

    tavrin_workflow::testing::TempDir outside;
    EXPECT_EQ(error(cli::HooksCommand{}, "tvw", outside.path()), ROOT_NOT_FOUND);
}

}  // namespace
}  // namespace tavrin_workflow::commands::testing
