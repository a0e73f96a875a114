/*
 * Drives change_status on real files: two changes to different fields of one file through
 * run_at_once, then a path with no file. Both changes survive only if reading the file and writing
 * it back act as one step; otherwise the later write would restore the other field's old value.
 */
#include "status/status_change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/at_once.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::status {
namespace {

using testing::TempDir;

TEST(ChangeStatus, ChangesMadeAtTheSameTimeAreAllKept) {
    TempDir dir;
    const auto path = dir.write("STATUS.md", "---\nstatus: open\nsummary: Start\nupdated: 2025-01-01\n---\n");
    // One run sets the summary, the other the PRs: each must find the other's change.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string summary = "Round " + std::to_string(round);
        // Summary and PR number differ from round to round, so values left by the round before
        // cannot satisfy the checks.
        const auto pr = static_cast<std::uint64_t>(round);
        ASSERT_TRUE(testing::run_at_once(2, [&](int which) {
            StatusChange change{.status = "open"};
            if (which == 0) change.summary = summary;
            else change.prs = {pr};
            return change_status(dir.path(), path, change).has_value();
        }));
        const auto file = StatusFile::read(path);
        ASSERT_TRUE(file) << file.error().message;
        EXPECT_EQ(file->summary, summary);
        EXPECT_EQ(file->prs, std::vector<std::uint64_t>{pr});
    }
}

TEST(ChangeStatus, AMissingStatusFileFailsWithTheReadMessage) {
    TempDir dir;
    const auto missing = dir / "STATUS.md";
    const auto changed = change_status(dir.path(), missing, {.status = "open"});
    ASSERT_FALSE(changed);
    // Comparing whole errors pins the system error underneath as well as the message.
    EXPECT_EQ(changed.error(), with_cause("Failed to read " + missing.string(), os_error(ENOENT)));
}

}  // namespace
}  // namespace tavrin_workflow::status
