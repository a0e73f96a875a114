/*
 * Runs the git wrappers against real repositories in temporary folders and compares their output
 * byte for byte where it is predictable. Results have two layers: a process that cannot start is
 * an error of the call, while a git that ran and failed is a value with a failing exit and its
 * standard error. The fixture builds history through git itself, so later checks depend on the
 * commits made before them.
 */
#include "platform/git.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tavrin_workflow::git {
namespace {

using testing::TempDir;

/// A fresh repository with an identity for commits.
class GitRepository : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the branch makes the user's own default irrelevant. The identity set next is
        // needed because commits must have an author.
        git_ok({"init", "-q", "-b", "main"});
        git_ok({"config", "user.name", "Test"});
        git_ok({"config", "user.email", "test@example.com"});
    }

    /// Runs git and expects success; its standard output.
    std::string git_ok(std::vector<std::string> arguments) {
        const auto result = run(dir.path(), std::move(arguments));
        // EXPECT and not ASSERT, since ASSERT can only return from a void function; if git did not
        // start, the caller goes on with an empty string.
        EXPECT_TRUE(result && result->exit.succeeded()) << (result ? result->standard_error : "did not run");
        return result ? result->standard_output : std::string();
    }

    /// Writes the files, stages everything and commits; the new commit's name.
    std::string commit(const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [path, content] : files) dir.write(path, content);
        git_ok({"add", "-A"});
        git_ok({"commit", "-q", "-m", "change"});
        auto name = git_ok({"rev-parse", "HEAD"});
        // rev-parse ends its line with a newline that must not become part of a revision argument.
        // pop_back on an empty string is undefined, hence the test.
        if (!name.empty()) name.pop_back();
        return name;
    }

    TempDir dir;
};

TEST_F(GitRepository, HooksPathIsRelativeToTheRootOrTheConfiguredAbsolutePath) {
    EXPECT_EQ(hooks_path(dir.path()), (process::Output{".git/hooks\n", "", {}}));

    TempDir elsewhere;
    git_ok({"config", "core.hooksPath", elsewhere.path().string()});
    EXPECT_EQ(hooks_path(dir.path()), (process::Output{elsewhere.path().string() + "\n", "", {}}));
}

TEST_F(GitRepository, OriginUrlFailsWithoutTheRemoteAndPrintsItsAddress) {
    const auto missing = origin_url(dir.path());
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->exit.succeeded());
    EXPECT_NE(missing->standard_error, "");

    git_ok({"remote", "add", "origin", "git@github.com:owner/name.git"});
    EXPECT_EQ(origin_url(dir.path()), (process::Output{"git@github.com:owner/name.git\n", "", {}}));
}

TEST_F(GitRepository, ChangedWorkflowPathsSinceABaseAndOfHeadAlone) {
    const auto first = commit({{"workflow/patches/0001-a.md", "a"}, {"README.md", "r"}});
    const auto head_only = previous_commit(dir.path());
    ASSERT_TRUE(head_only);
    EXPECT_FALSE(head_only->exit.succeeded()) << "a single commit has no parent";
    // Without a parent every file of the commit is a change of it.
    EXPECT_EQ(changes_of_head(dir.path(), "workflow"), (process::Output{std::string("workflow/patches/0001-a.md\0", 27), "", {}}));

    const auto second = commit({{"workflow/workstreams/001-x/spec.md", "s"}, {"README.md", "changed"}});
    commit({{"workflow/patches/0001-a.md", "b"}, {"notes.txt", "n"}});

    EXPECT_EQ(previous_commit(dir.path()), (process::Output{second + "\n", "", {}}));
    // Paths end in NUL, so the expected string needs an explicit length; without it the literal
    // would end at the first NUL. The paths have 26 and 34 characters and one NUL each: 27 + 35 =
    // 62. README.md and notes.txt changed too but lie outside workflow.
    EXPECT_EQ(changes_since(dir.path(), first, "workflow"),
              (process::Output{std::string("workflow/patches/0001-a.md\0workflow/workstreams/001-x/spec.md\0", 62), "", {}}));
    EXPECT_EQ(changes_of_head(dir.path(), "workflow"), (process::Output{std::string("workflow/patches/0001-a.md\0", 27), "", {}}));

    const auto unknown = changes_since(dir.path(), "no-such-revision", "workflow");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->exit.succeeded());
    EXPECT_NE(unknown->standard_error.find("no-such-revision"), std::string::npos);
}

TEST(Git, OutsideARepositoryGitFailsAndAMissingRootCannotStart) {
    TempDir dir;
    // git also searches parent folders, so the temporary folder must not lie inside a repository.
    const auto outside = hooks_path(dir.path());
    ASSERT_TRUE(outside);
    EXPECT_FALSE(outside->exit.succeeded());
    EXPECT_NE(outside->standard_error.find("not a git repository"), std::string::npos);

    const auto missing = hooks_path(dir / "missing");
    ASSERT_FALSE(missing);
    // With a missing root there is no exit to look at: the failure belongs to the start stage and
    // carries the system's error.
    EXPECT_EQ(missing.error(), (process::Failure{process::Stage::Start, os_error(ENOENT)}));
}

}  // namespace
}  // namespace tavrin_workflow::git
