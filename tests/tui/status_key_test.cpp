/*
 * Runs cycle_status against real status files in a temporary directory. The usual path is to write
 * files, load them into an AppState, sometimes change the disk behind that state, then cycle and
 * check both the file and the reloaded state. The gap between load and cycle matters, because the
 * next status comes from the loaded value while the write and the reload work on what is on disk
 * now.
 */
#include "tui/status_key.h"

#include <gtest/gtest.h>

#include "status/status_file.h"
#include "support/temp_dir.h"
#include "tui/data.h"

namespace tavrin_workflow::tui {
namespace {

using status::StatusFile;
using testing::slurp;
using testing::TempDir;

// The old fixed date lets a test see whether a file was rewritten, because a status change also
// updates that field.
std::string front_matter(std::string_view status) {
    return "---\nstatus: " + std::string(status) + "\nsummary: s\nupdated: 2020-01-01\n---\n";
}

class StatusKey : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so files written by one test are not seen by
    // the next.
    TempDir repo;

    // Takes a snapshot: files written afterwards reach the state only through the reload in
    // cycle_status.
    AppState load() { return AppState{.items = load_items(repo.path()).value()}; }
};

TEST_F(StatusKey, WritesTheNextStatusAfterTheLoadedOneWithTodaysDate) {
    repo.write("workflow/workstreams/001-auth/STATUS.md", front_matter("open"));
    repo.write("workflow/workstreams/002-billing/STATUS.md", front_matter("open"));
    auto state = load();
    // Changed on disk since the load: the cycle still starts from the loaded value.
    repo.write("workflow/workstreams/001-auth/STATUS.md", front_matter("proposed"));

    // The loaded "open" leads to "completed"; starting from the "proposed" now on disk would have
    // given "open" instead.
    ASSERT_TRUE(cycle_status(state, repo.path()));
    auto file = StatusFile::read(repo / "workflow/workstreams/001-auth/STATUS.md").value();
    EXPECT_EQ(file.status, "completed");
    EXPECT_EQ(file.updated, status::today_string());
    EXPECT_EQ(state.message, "Updated workstream 001-auth to completed");
    // Comparing the whole text also shows that the neighbour's date was left alone.
    EXPECT_EQ(slurp(repo / "workflow/workstreams/002-billing/STATUS.md"), front_matter("open"));

    // The cycled item left the "open" list; the position stays.
    ASSERT_NE(state.current_item(), nullptr);
    EXPECT_EQ(state.current_item()->display_name(), "002-billing");
}

TEST_F(StatusKey, WithNothingVisibleOnlyReloads) {
    auto state = load();
    state.message = "earlier";
    // Written after the load, so there is no selected item to cycle, yet the reload must pick this
    // patch up without changing it.
    repo.write("workflow/patches/0001-new.md", front_matter("open"));
    ASSERT_TRUE(cycle_status(state, repo.path()));
    EXPECT_EQ(state.message, "earlier");
    ASSERT_EQ(state.items.size(), 1u);
    EXPECT_EQ(slurp(repo / "workflow/patches/0001-new.md"), front_matter("open"));
}

TEST_F(StatusKey, NeverChangesAnItemOtherThanTheSelectedOne) {
    // The patch 0001-fix.v2.md is named 0001-fix.v2; looked up by that name,
    // its "md" form would be the other patch 0001-fix.md.
    repo.write("workflow/patches/0001-fix.md", front_matter("open"));
    repo.write("workflow/patches/0001-fix.v2.md", front_matter("open"));
    auto state = load();
    ASSERT_EQ(state.items.size(), 2u);
    // Position 1 is the v2 patch, the one whose name could be mistaken for the other file.
    state.selected = 1;
    ASSERT_EQ(state.current_item()->display_name(), "0001-fix.v2");

    ASSERT_TRUE(cycle_status(state, repo.path()));
    EXPECT_EQ(slurp(repo / "workflow/patches/0001-fix.md"), front_matter("open"));
    EXPECT_EQ(StatusFile::read(repo / "workflow/patches/0001-fix.v2.md").value().status, "completed");
}

TEST_F(StatusKey, AnItemGoneFromDiskEndsWithTheNotFoundMessage) {
    repo.write("workflow/workstreams/001-auth/STATUS.md", front_matter("open"));
    repo.write("workflow/workstreams/002-x/STATUS.md", front_matter("open"));
    auto state = load();
    // The state still lists 001-auth as current, so the failure arises only when the cycle looks
    // for it on disk.
    std::filesystem::remove_all(repo / "workflow/workstreams/001-auth");
    auto result = cycle_status(state, repo.path());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message,
              "Workstream not found: 001-auth. Use the numeric id or full name from workflow/workstreams/.");
}

TEST_F(StatusKey, ABrokenStatusFileEndsWithItsReadError) {
    repo.write("workflow/workstreams/001-auth/STATUS.md", front_matter("open"));
    auto state = load();
    // Broken after loading, so that the error comes from the cycle and not from load.
    repo.write("workflow/workstreams/001-auth/STATUS.md", "no front matter\n");
    auto result = cycle_status(state, repo.path());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Status file must start with frontmatter");
}

}  // namespace
}  // namespace tavrin_workflow::tui
