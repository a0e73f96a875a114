/*
 * Lays out small directory trees and checks two questions asked of them: which ancestor is the
 * repository root, and whether that root has been initialized. The root search starts at the given
 * directory and climbs until it meets a .git entry. The initialization check looks below a root it
 * is given, so its cases need no .git entry.
 */
#include "status/repository.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tavrin_workflow::status {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

constexpr std::string_view ROOT_NOT_FOUND =
    "Repository root not found from the current working directory. Run this command from inside a git repository "
    "or worktree.";

TEST(FindRepoRoot, FindsTheNearestAncestorWithAGitEntry) {
    TempDir dir;
    dir.mkdir("repo/.git");
    dir.mkdir("repo/a/b/c");
    EXPECT_EQ(find_repo_root(dir / "repo/a/b/c").value(), dir / "repo");
    // The start directory is itself a candidate, not just its parents.
    EXPECT_EQ(find_repo_root(dir / "repo").value(), dir / "repo");

    // Nested repositories: the innermost wins; a worktree's .git file counts.
    dir.write("repo/a/.git", "gitdir: elsewhere\n");
    EXPECT_EQ(find_repo_root(dir / "repo/a/b/c").value(), dir / "repo/a");
}

TEST(FindRepoRoot, DanglingGitLinkDoesNotMarkTheRoot) {
    TempDir dir;
    dir.mkdir("repo/.git");
    dir.mkdir("repo/inner");
    // The link's target is never created, so the search passes over inner and goes on up to repo.
    fs::create_symlink(dir / "missing", dir / "repo/inner/.git");
    EXPECT_EQ(find_repo_root(dir / "repo/inner").value(), dir / "repo");
}

TEST(FindRepoRoot, KeepsTheStartAsTypedWithoutSimplifying) {
    TempDir dir;
    dir.mkdir("repo/.git");
    dir.mkdir("repo/sub");
    // The typed path already leads to a directory with .git, so it comes back unchanged. Comparing
    // the native strings also catches a change in separators, which path equality would ignore.
    EXPECT_EQ(find_repo_root(dir / "repo/sub/..").value().native(), (dir / "repo/sub/..").native());
}

TEST(FindRepoRoot, FailsOutsideAnyRepository) {
    TempDir dir;
    dir.mkdir("plain/sub");
    auto root = find_repo_root(dir / "plain/sub");
    // The search climbs past the temporary directory, so this test needs every ancestor of it to
    // be free of .git entries.
    ASSERT_FALSE(root) << "an ancestor of the temporary directory holds a .git entry";
    EXPECT_EQ(root.error().message, ROOT_NOT_FOUND);
}

TEST(EnsureInitialized, NeedsWorkstreamsDirectoryAndDecisionsReadme) {
    struct Case {
        const char* name;
        bool workstreams;
        bool readme_as_file;
        bool readme_as_directory;
        bool initialized;
    };
    // The rows show that both parts are needed, and that a directory named README.md does not
    // stand in for the file.
    const Case cases[] = {
        {"complete tree, no patches folder", true, true, false, true},
        {"readme missing", true, false, false, false},
        {"readme is a directory", true, false, true, false},
        {"workstreams missing", false, true, false, false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.workstreams) dir.mkdir("workflow/workstreams");
        if (c.readme_as_file) dir.write("workflow/decisions/README.md", "");
        if (c.readme_as_directory) dir.mkdir("workflow/decisions/README.md");
        auto result = ensure_initialized(dir.path(), "tvw");
        EXPECT_EQ(result.has_value(), c.initialized) << c.name;
        if (!result) {
            // The command named here is the one passed as the second argument.
            EXPECT_EQ(result.error().message, "Repository is not initialized for Tavrin Workflow. Run `tvw init` first.")
                << c.name;
        }
    }
}

}  // namespace
}  // namespace tavrin_workflow::status
