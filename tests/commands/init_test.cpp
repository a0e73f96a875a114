/*
 * Sets up the workflow tree in temporary repositories and checks the two lines printed: which root
 * was used and what to run next. The wording of the first line tells a complete tree from one that
 * had to be made or mended. The cases of a missing root and of an oddly named one do without the
 * fixture and call `execute` on a folder of their own.
 */
#include "commands/init.h"

#include <gtest/gtest.h>

#include "commands/repository_fixture.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::commands::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class InitRunner : public RepositoryTest {
protected:
    std::string next_step(std::string_view program) const {
        std::string name(program);
        return "Next step: run " + name + " new \"<workstream name>\" or " + name + " patch new \"<patch name>\"";
    }
};

TEST_F(InitRunner, SecondRunReportsTheTreeAlreadyThere) {
    EXPECT_EQ(lines(cli::InitCommand{}),
              (Lines{"Initialized Tavrin Workflow in: " + root.string(), next_step("tvw")}));
    EXPECT_TRUE(fs::is_regular_file(root / "workflow/decisions/README.md"));
    EXPECT_EQ(lines(cli::InitCommand{}),
              (Lines{"Tavrin Workflow already initialized in: " + root.string(), next_step("tvw")}));
}

TEST_F(InitRunner, RecreatesAMissingFolder) {
    ASSERT_TRUE(run(cli::InitCommand{}));
    // `fs::remove` takes a folder only when it is empty, as a new `patches` is. One missing folder
    // is enough to bring back the `Initialized` wording.
    fs::remove(root / "workflow/patches");
    EXPECT_EQ(lines(cli::InitCommand{}, "tvr"),
              (Lines{"Initialized Tavrin Workflow in: " + root.string(), next_step("tvr")}));
    EXPECT_TRUE(fs::is_directory(root / "workflow/patches"));
}

TEST_F(InitRunner, ShowsTheRootFoundFromASubdirectoryAsSpelled) {
    auto start = dir.mkdir("repo/src/deep");
    // The `..` in the start path must not show up in the printed root.
    EXPECT_EQ(lines(cli::InitCommand{}, "tvw", start / ".." / "deep"),
              (Lines{"Initialized Tavrin Workflow in: " + root.string(), next_step("tvw")}));
}

TEST(InitRunnerOutsideARepository, FailsWithTheRootMessage) {
    tavrin_workflow::testing::TempDir dir;
    auto result = execute(cli::InitCommand{}, "tvw", dir.path());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, ROOT_NOT_FOUND);
    EXPECT_FALSE(fs::exists(dir / "workflow"));
}

TEST(InitRunnerPaths, ShowsARootThatIsNotUtf8WithTheReplacementCharacter) {
    tavrin_workflow::testing::TempDir dir;
    auto root = dir.mkdir("repo\xff");
    dir.mkdir("repo\xff/.git");
    auto result = execute(cli::InitCommand{}, "tvw", root);
    ASSERT_TRUE(result) << result.error().message;
    // The folder on disk keeps its byte 0xFF; the printed text has the three bytes of U+FFFD in
    // its place.
    EXPECT_EQ(result->front(), "Initialized Tavrin Workflow in: " + (dir.path() / "repo\xEF\xBF\xBD").string());
}

}  // namespace
}  // namespace tavrin_workflow::commands::testing
