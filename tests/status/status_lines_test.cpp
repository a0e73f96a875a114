/*
 * Runs list_tracked_entries and status_lines over thousands of generated items and checks that the
 * outcome does not depend on how the work is divided. The lines must come back in list order, and
 * when several files are broken, the first in list order supplies the error. The item number
 * determines name, status and summary, so the expected result can be computed without reading
 * anything back.
 */
#include "status/status_lines.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/temp_dir.h"

namespace tavrin_workflow::status {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

// Enough items that the files are read on several threads.
constexpr int MANY = 9000;

// Padding to five digits makes the order by name equal the order by number up to MANY.
std::string item_name(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%05d-item", number);
    return name;
}

// The remainder by 3 picks the status: 3 is proposed, 4 is open and 5 is completed.
std::string status_text(int number) {
    const char* statuses[] = {"proposed", "open", "completed"};
    return "---\nstatus: " + std::string(statuses[number % 3]) + "\nsummary: item " + std::to_string(number) +
           "\nupdated: 2025-01-01\n---\n";
}

/// The status and summary of each file, or none for a proposed item.
std::optional<std::string> open_or_completed(std::string_view name, const StatusFile& file) {
    if (file.status == "proposed") return std::nullopt;
    return std::string(name) + ": " + file.status + " | " + file.summary;
}

// A failure to list the items is returned by TRY before any status file is read.
Result<std::vector<std::string>> lines_of(const fs::path& root, TrackedKind kind) {
    return status_lines(TRY(list_tracked_entries(root, kind)), kind, open_or_completed);
}

TEST(StatusLines, ManyItemsKeepTheListOrderAndLeaveOutThoseWithoutAStatusFile) {
    TempDir dir;
    std::vector<std::string> expected;
    for (int number = 1; number <= MANY; ++number) {
        const std::string name = item_name(number);
        // Each seventh item is a folder without a STATUS.md. It must be skipped without an error
        // and without shifting its neighbours.
        if (number % 7 == 0) {
            dir.mkdir("workflow/workstreams/" + name);
            continue;
        }
        dir.write("workflow/workstreams/" + name + "/STATUS.md", status_text(number));
        // Items divisible by 3 are proposed, so they have a file but add no line, because the
        // callback returns nothing for them.
        if (number % 3 == 1) expected.push_back(name + ": open | item " + std::to_string(number));
        if (number % 3 == 2) expected.push_back(name + ": completed | item " + std::to_string(number));
    }
    EXPECT_EQ(lines_of(dir.path(), TrackedKind::Workstream), expected);
}

TEST(StatusLines, TheFirstBrokenItemInListOrderDecidesTheError) {
    TempDir dir;
    const auto patch = [](int number) { return "workflow/patches/" + item_name(number) + ".md"; };
    const auto in = [&](std::string_view message, int number) {
        return std::string(message) + (dir / patch(number)).string();
    };
    for (int number = 1; number <= MANY; ++number) dir.write(patch(number), status_text(number));

    // The three texts fail at different stages: reading, parsing and checking a field's type.
    // Mixing them shows that position in the list decides, and not which stage fails first.
    const std::string not_utf8 = "---\nstatus: open\nsummary: \xff\nupdated: x\n---\n";
    const std::string invalid = "---\nstatus: [\n---\n";
    const std::string untyped = "---\nstatus: open\nsummary: 42\nupdated: x\n---\n";
    struct Case {
        std::vector<std::pair<int, const std::string*>> broken;
        std::string expected;
    };
    const Case cases[] = {
        {{{1, &invalid}}, in("Invalid frontmatter in ", 1)},
        {{{MANY, &not_utf8}}, in("Failed to read ", MANY)},
        {{{4500, &untyped}, {8000, &invalid}}, in("`summary` must be a string in ", 4500)},
        {{{8000, &invalid}, {4500, &not_utf8}, {6000, &untyped}}, in("Failed to read ", 4500)},
        {{{300, &not_utf8}, {2, &untyped}, {MANY, &invalid}}, in("`summary` must be a string in ", 2)},
        // The last item of one batch of work and the first of the next: the
        // later one is met first, but the earlier one decides.
        {{{257, &invalid}, {256, &untyped}}, in("`summary` must be a string in ", 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The files are broken in the order given, which in some cases is not the list order.
        for (const auto& [number, text] : c.broken) dir.write(patch(number), *text);
        const auto listed = lines_of(dir.path(), TrackedKind::Patch);
        ASSERT_FALSE(listed);
        EXPECT_EQ(listed.error().message, c.expected);
        // Makes the broken files valid again, so the next case starts with its own faults alone.
        for (const auto& [number, text] : c.broken) dir.write(patch(number), status_text(number));
    }
    // With all files repaired the listing succeeds, so the errors above came from the broken
    // items.
    EXPECT_TRUE(lines_of(dir.path(), TrackedKind::Patch));
}

}  // namespace
}  // namespace tavrin_workflow::status
