/*
 * Exercises GitHub sync and set-up, comparing output lines, error texts and written files. The
 * sync tests pin the order of checks: options, repository root, `workflow/github.yml`, target, and
 * GitHub itself last. They do so by breaking several things at once and expecting the earliest
 * complaint. The set-up tests use a temporary repository, turned into a real git one where the
 * `origin` remote has to be read.
 */
#include "commands/github.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "github/ci_workflow.h"
#include "github/sync_fixture.h"
#include "platform/process.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::github::testing {
namespace {

using Lines = std::vector<std::string>;
using tavrin_workflow::testing::slurp;

constexpr std::string_view UNSUPPORTED = "Unsupported status `done`. Valid values are: proposed, open, completed";

TEST_F(SyncTest, ScopeOptionsAreCheckedInOrderBeforeAnythingIsRead) {
    // With the configuration gone, `Failed to read` marks the point where the option checks have
    // passed.
    std::filesystem::remove(root / "workflow/github.yml");
    struct Case {
        cli::GithubSyncArgs args;
        std::string message;
    };
    // The first row breaks each option rule at once and gets the target complaint. Later rows drop
    // faults to reach the next checks: `--status` with a target, `--all` with `--changed`, then
    // the unknown status. The last row names no scope, yet the configuration error comes first;
    // the missing target is reported once that file reads well.
    const std::vector<Case> cases = {
        {{.target = "1", .status = "done", .all = true, .changed = true},
         "Use either a specific target, `--all`, or `--changed`, not multiple sync scopes."},
        {{.target = "1", .changed = true}, "Use either a specific target, `--all`, or `--changed`, not multiple sync scopes."},
        {{.target = "1", .status = "done"}, "`--status` only applies to `--all` or `--changed` sync scopes."},
        {{.status = "done", .all = true, .changed = true}, "Use either `--all` or `--changed`, not both."},
        {{.status = "done", .all = true}, std::string(UNSUPPORTED)},
        {{.all = true}, "Failed to read " + (root / "workflow/github.yml").string()},
        {{}, "Failed to read " + (root / "workflow/github.yml").string()},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(error(sync(args)), message);
    }
    // The status filter is checked even before the repository root is looked for.
    tavrin_workflow::testing::TempDir outside;
    EXPECT_EQ(error(sync({.status = "done", .changed = true}), "tvw", outside.path()), UNSUPPORTED);
    EXPECT_EQ(error(sync({.all = true}), "tvw", outside.path()), commands::testing::ROOT_NOT_FOUND);
}

TEST_F(SyncTest, TheConfigurationIsCheckedBeforeTheItems) {
    const auto invalid = "Invalid " + (root / "workflow/github.yml").string();
    // A disabled configuration is reported before its empty `repo`, and a `repo` of spaces counts
    // as missing. An empty file is invalid rather than disabled. The last row is complete, so the
    // run gets past the configuration and stops at the missing target.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"enabled: false\nrepo: ''\n", "GitHub issue support is disabled in workflow/github.yml."},
        {"enabled: true\nrepo: '  '\n", "Missing `repo` in workflow/github.yml."},
        {"enabled: true\nrepo: acme\n", "GitHub repository must use owner/name format."},
        {"enabled: true\nrepo: acme/widgets\nauto_sync: [x]\n", invalid},
        {"enabled: yes please\nrepo: acme/widgets\n", invalid},
        {"", invalid},
        {"enabled: true\nrepo: https://github.com/acme/widgets.git\n", "A target is required for targeted GitHub sync."},
    };
    for (const auto& [config, message] : cases) {
        SCOPED_TRACE(config);
        dir.write("repo/workflow/github.yml", config);
        EXPECT_EQ(error(sync({})), message);
    }
    // One check after the loop covers the whole table: no row may have reached `gh`.
    EXPECT_TRUE(gh.calls().empty());
}

TEST_F(SyncTest, ATargetNamesExactlyOneItemOfEitherKind) {
    full_workstream("7-alpha");
    patch("7-beta.md", commands::testing::status_text("open", "b", "2024-01-02"));
    patch("0003-gamma.md", commands::testing::status_text("open", "g", "2024-01-02"));
    full_workstream("003-x");
    full_workstream("003-y");
    // `7` matches `7-alpha` and `7-beta`, one of each kind, so the full name is needed. `003` fits
    // both `003-x` and `003-y`, and the patch `0003-gamma` does not settle it. When neither kind
    // matches, the workstream error is the one shown.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"7", "error: Tracked item reference is ambiguous: 7. Use the full workstream folder or patch file name."},
        {"7-alpha", "Would sync workstream: 7-alpha"},
        {"7-beta", "Would sync patch: 7-beta"},
        // The workstream reference is ambiguous, the patch one is not: the patch wins.
        {"0003-gamma.md", "Would sync patch: 0003-gamma"},
        {"nothing", "error: Workstream not found: nothing. Use the numeric id or full name from workflow/workstreams/."},
        {"003", "error: Workstream reference is ambiguous: 003"},
    };
    for (const auto& [target, line] : cases) {
        SCOPED_TRACE(target);
        // A target that cannot be resolved is expected as an output line starting with `error: `,
        // so `lines` reads both outcomes.
        EXPECT_EQ(lines(sync_target(target, true)), (Lines{line}));
    }
}

TEST_F(SyncTest, AnEmptyScopeSaysSoWithoutCallingGithub) {
    ScopedEnv unusable{"TAVRIN_WORKFLOW_GH_BIN", ""};
    // Nothing matches yet, so the call succeeds without starting a GitHub program. Once a patch
    // exists, the same call in the same environment fails at starting it.
    EXPECT_EQ(lines(sync_all()), (Lines{"No tracked items matched the requested GitHub sync scope."}));
    patch("0001-x.md", commands::testing::status_text("open", "x", "2024-01-02"));
    // An empty program name is used as it is, and cannot be started.
    EXPECT_EQ(error(sync_all()), "Failed to spawn ``.");
}

/// The GitHub set-up in a real git repository.
class GithubInitTest : public commands::testing::RepositoryTest {
protected:
    // A failed `ASSERT_TRUE` leaves this helper alone, not the calling test, which goes on to its
    // next line.
    void git(std::vector<std::string> arguments) const {
        auto run = process::run({"git", std::move(arguments), root});
        ASSERT_TRUE(run && run->exit.succeeded());
    }
    // `std::nullopt` stands for a command without `--repo`, the case in which the `origin` remote
    // is asked.
    cli::Command init(std::optional<std::string> repo, bool auto_sync = false) const {
        return cli::GithubCommand{cli::GithubInit{std::move(repo), auto_sync}};
    }
    std::string config(std::string_view repo, bool auto_sync) const {
        return "enabled: true\nrepo: " + std::string(repo) + "\nauto_sync:\n  enabled: " +
               (auto_sync ? "true" : "false") + "\n  mode: changed\n";
    }
};

// Three lines, not four: the last two literals join into one.
const Lines DISABLED{"Initialized GitHub issue support for acme/widgets", "Config: workflow/github.yml",
                     "Auto-sync is disabled. Re-run with `--enable-auto-sync` when you want the GitHub Action "
                     "scaffold."};

TEST_F(GithubInitTest, EveryAddressFormWritesTheSameConfiguration) {
    // Spaces and line breaks around the address are dropped, and repeated `.git` endings go too,
    // so `acme/widgets.git.git` becomes `acme/widgets`. Each pass writes over the configuration of
    // the one before, which `init` accepts.
    for (const std::string repo : {"acme/widgets", " https://github.com/acme/widgets.git\n",
                                   "https://github.com/acme/widgets", "git@github.com:acme/widgets.git",
                                   "acme/widgets.git.git"}) {
        SCOPED_TRACE(repo);
        EXPECT_EQ(lines(init(repo)), DISABLED);
        EXPECT_EQ(slurp(root / "workflow/github.yml"), config("acme/widgets", false));
    }
    // In a tree never initialised for the workflow, only the config file appears.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "workflow"), {}), 1);
    EXPECT_FALSE(std::filesystem::exists(root / ".github"));
    EXPECT_EQ(error(init("acme/widgets/extra")), "GitHub repository must use owner/name format.");
}

TEST_F(GithubInitTest, TheCiWorkflowIsWrittenOnRequestAndKeptAfterwards) {
    EXPECT_EQ(lines(init("acme/widgets", true)),
              (Lines{"Initialized GitHub issue support for acme/widgets", "Config: workflow/github.yml",
                     "Auto-sync workflow: .github/workflows/tvw-github-sync.yml"}));
    EXPECT_EQ(slurp(root / "workflow/github.yml"), config("acme/widgets", true));
    const auto workflow = root / ".github/workflows/tvw-github-sync.yml";
    EXPECT_EQ(slurp(workflow), ci_workflow_text());

    // Different text shows whether the second run touches the file. That run has no
    // `--enable-auto-sync`: it switches the configuration off and leaves the workflow file as
    // edited.
    dir.write("repo/.github/workflows/tvw-github-sync.yml", "edited\n");
    EXPECT_EQ(lines(init("acme/widgets")), DISABLED);
    EXPECT_EQ(slurp(root / "workflow/github.yml"), config("acme/widgets", false));
    EXPECT_EQ(slurp(workflow), "edited\n");
}

TEST_F(GithubInitTest, WithoutARepositoryTheOriginRemoteIsAsked) {
    // Replaces the fixture's `.git` by one that git accepts and that has no remote yet.
    std::filesystem::remove_all(root / ".git");
    git({"init", "-q"});
    EXPECT_EQ(error(init(std::nullopt)),
              "Failed to detect GitHub repository from git remote origin. Re-run with `--repo owner/name`.");
    // `origin` is tried in three states: absent, readable but not on GitHub, and usable. The last
    // needs `set-url`, because `add` fails on a remote that exists.
    git({"remote", "add", "origin", "https://gitlab.com/acme/widgets.git"});
    EXPECT_EQ(error(init(std::nullopt)), "Could not parse a GitHub owner/repo from `https://gitlab.com/acme/widgets.git`.");
    git({"remote", "set-url", "origin", "git@github.com:acme/widgets.git"});
    EXPECT_EQ(lines(init(std::nullopt)), DISABLED);
    EXPECT_EQ(slurp(root / "workflow/github.yml"), config("acme/widgets", false));
    // A given repository wins over the remote.
    EXPECT_EQ(lines(init("other/thing"))[0], "Initialized GitHub issue support for other/thing");
    // With no git to be found, the remote cannot be read at all.
    ScopedEnv no_git{"PATH", ""};
    EXPECT_EQ(error(init(std::nullopt)), "Failed to read git remotes from " + root.string());
}

TEST_F(GithubInitTest, AFileInTheWayIsNamedInTheError) {
    // A plain file stands where a folder is needed. It has to go before the next step, or the
    // error would name `workflow` again.
    dir.write("repo/workflow", "not a folder");
    EXPECT_EQ(error(init("acme/widgets")), "Failed to create " + (root / "workflow").string());
    std::filesystem::remove(root / "workflow");
    dir.write("repo/.github", "not a folder");
    EXPECT_EQ(error(init("acme/widgets", true)), "Failed to create " + (root / ".github/workflows").string());
    // What was written before the failure stays.
    EXPECT_EQ(slurp(root / "workflow/github.yml"), config("acme/widgets", true));
    std::filesystem::remove(root / "workflow/github.yml");
    dir.mkdir("repo/workflow/github.yml/inside");
    // The leftover `.github` file plays no part here, since this call does not ask for auto-sync.
    EXPECT_EQ(error(init("acme/widgets")), "Failed to write " + (root / "workflow/github.yml").string());
}

}  // namespace
}  // namespace tavrin_workflow::github::testing
