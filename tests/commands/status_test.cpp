/*
 * Exercises showing, listing and setting status for workstreams and patches, with commands sent
 * through the dispatcher to a temporary repository. Small builders turn an item and an action into
 * either kind of command, so one test can cover both. Tests first write status files with the
 * fixture's helpers, then compare the returned lines or error text. The set tests also read the
 * file again, because the printed lines alone do not prove what was stored.
 */
#include "commands/status.h"

#include <gtest/gtest.h>

#include "commands/repository_fixture.h"
#include "status/status_file.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::commands::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using tavrin_workflow::status::StatusFile;
using tavrin_workflow::status::today_string;
using tavrin_workflow::testing::slurp;

// Builds the expected usage text from one shared lead, so the show, set and list lines cannot
// drift apart. The prefix must bring its own trailing space: program tvr with prefix "patch "
// gives a lead of "  tvr patch status ", while an empty prefix gives "  tvw status " for
// workstreams.
std::string usage(std::string_view program, std::string_view prefix, std::string_view label) {
    std::string lead = "  " + std::string(program) + " " + std::string(prefix) + "status ";
    std::string item = "<" + std::string(label) + ">";
    return "Usage:\n" + lead + item + "\n" + lead + "set " + item +
           " <status> [--summary <text>] [--pr <number>]... [--clear-prs]\n" + lead + "list [--status <value>]";
}

// The item here is the one typed straight after status, which asks for a single item to be shown.
// Giving it together with an action is a wrong shape.
cli::Command workstreams(std::optional<std::string> item, std::optional<cli::StatusAction> action) {
    return cli::StatusCommand{std::move(item), std::move(action)};
}
// The same pair wrapped one level deeper, since patch status travels inside the patch command.
cli::Command patches(std::optional<std::string> item, std::optional<cli::StatusAction> action) {
    return cli::PatchCommand{cli::PatchStatusArgs{std::move(item), std::move(action)}};
}

// The outer item stays empty because list takes none; only the optional filter is passed on.
cli::Command list(std::optional<std::string> filter = std::nullopt) {
    return workstreams(std::nullopt, cli::StatusList{std::move(filter)});
}
// The target sits inside the set arguments, so the outer item must stay empty or the command would
// be rejected with the usage text.
cli::Command set(cli::StatusSetArgs args) { return workstreams(std::nullopt, std::move(args)); }

// Starts each test from an initialised repository, so failures come from the status command and
// not from the repository checks.
class StatusRunner : public RepositoryTest {
protected:
    // This override replaces the base SetUp, which creates the .git folder, so it has to call it
    // explicitly; otherwise the temporary tree would have no root to find.
    void SetUp() override {
        RepositoryTest::SetUp();
        initialize();
    }
    // Parses a status file again after a command has written it. The error message is only
    // evaluated when the expectation fails, so error() is not called on a good result. A failed
    // read is reported and a default StatusFile returned, which lets the caller's remaining checks
    // run without touching a missing value.
    StatusFile read_back(const fs::path& file) const {
        auto read = StatusFile::read(file);
        EXPECT_TRUE(read) << read.error().message;
        return read.value_or(StatusFile{});
    }
};

TEST_F(StatusRunner, WrongShapesGiveTheUsageTextForTheirKind) {
    struct Shape {
        std::optional<std::string> item;
        std::optional<cli::StatusAction> action;
    };
    // Three wrong shapes: nothing at all, an item followed by list, and an item followed by set.
    // In the last one the set arguments are complete, so it is the extra outer item that makes it
    // wrong.
    const Shape shapes[] = {
        {std::nullopt, std::nullopt},
        {"001", cli::StatusList{}},
        {"001", cli::StatusSetArgs{.item = "001", .status = "open"}},
    };
    for (const auto& [item, action] : shapes) {
        SCOPED_TRACE(item.value_or("no item"));
        EXPECT_EQ(error(workstreams(item, action), "tvw"), usage("tvw", "", "workstream"));
        EXPECT_EQ(error(patches(item, action), "tvr"), usage("tvr", "patch ", "patch"));
    }
}

// Uses its own TempDir because the StatusRunner fixture is already initialised. The suite needs a
// different name too, as GoogleTest does not allow TEST and TEST_F in one suite. Both commands
// have the empty shape, so getting a repository error instead of the usage text proves the order
// of the checks.
TEST(StatusRunnerChecks, RepositoryChecksComeBeforeTheUsageText) {
    tavrin_workflow::testing::TempDir dir;
    auto outside = execute(workstreams(std::nullopt, std::nullopt), "tvw", dir.path());
    EXPECT_EQ(outside.error().message, ROOT_NOT_FOUND);
    // With .git present the same folder becomes a root, which moves the failure on to the next
    // check.
    dir.mkdir(".git");
    auto uninitialised = execute(patches(std::nullopt, std::nullopt), "tvr", dir.path());
    EXPECT_EQ(uninitialised.error().message, not_initialized("tvr"));
}

// Items are found by numeric id or by full name, and the heading shows the full name, for patches
// without the .md ending. An empty PR list prints no PRs line, just like an absent one.
TEST_F(StatusRunner, ShowsOneItem) {
    workstream("001-auth", status_text("open", "Login flow", "2025-03-07", "prs:\n- 12\n- 15\n"));
    workstream("002-empty-prs", status_text("proposed", "Nothing yet", "2025-01-01", "prs: []\n"));
    patch("0003-fix.md", status_text("completed", "Patched", "2024-12-31"));

    EXPECT_EQ(lines(workstreams("001", std::nullopt)),
              (Lines{"Workstream: 001-auth", "Status: open", "Summary: Login flow", "Updated: 2025-03-07",
                     "PRs: 12, 15"}));
    EXPECT_EQ(lines(workstreams("002-empty-prs", std::nullopt)),
              (Lines{"Workstream: 002-empty-prs", "Status: proposed", "Summary: Nothing yet", "Updated: 2025-01-01"}));
    EXPECT_EQ(lines(patches("0003", std::nullopt)),
              (Lines{"Patch: 0003-fix", "Status: completed", "Summary: Patched", "Updated: 2024-12-31"}));
}

TEST_F(StatusRunner, ShowFailsOnAMissingItemOrStatusFile) {
    // The folder exists, so the lookup for 002 succeeds and the failure comes from reading
    // STATUS.md. For 009 the lookup itself fails and the message repeats the target as typed.
    dir.mkdir("repo/workflow/workstreams/002-bare");
    EXPECT_EQ(error(workstreams("002", std::nullopt)),
              "Failed to read " + (root / "workflow/workstreams/002-bare/STATUS.md").string());
    EXPECT_EQ(error(workstreams("009", std::nullopt)),
              "Workstream not found: 009. Use the numeric id or full name from workflow/workstreams/.");
}

// Ids compare as numbers: 1, 2, 10, then the name without an id. Plain text order would put 002-b
// and 010-late ahead of 1-a. The items are also created out of order, so creation order cannot
// pass by accident.
TEST_F(StatusRunner, ListsRowsInIdOrderAndSkipsItemsWithoutAStatusFile) {
    workstream("010-late", status_text("completed", "Done", "2025-02-01", "prs: [3]\n"));
    workstream("draft", status_text("proposed", "No id", "2025-02-02"));
    workstream("002-b", status_text("open", "Second", "2025-02-03", "prs: []\n"));
    workstream("1-a", status_text("open", "First", "2025-02-04", "prs:\n- 9\n- 9\n"));
    dir.mkdir("repo/workflow/workstreams/005-bare");
    dir.mkdir("repo/workflow/workstreams/006-dangling");
    // The link's target does not exist, and a dangling link is treated like a missing status file:
    // the row is skipped without an error.
    fs::create_symlink(root / "nowhere", root / "workflow/workstreams/006-dangling/STATUS.md");

    EXPECT_EQ(lines(list()), (Lines{
                                 "1-a: open | 2025-02-04 | First | PRs: 9, 9",
                                 "002-b: open | 2025-02-03 | Second",
                                 "010-late: completed | 2025-02-01 | Done | PRs: 3",
                                 "draft: proposed | 2025-02-02 | No id",
                             }));
    // The filter drops rows but keeps the id order of those left.
    EXPECT_EQ(lines(list("open")), (Lines{"1-a: open | 2025-02-04 | First | PRs: 9, 9",
                                          "002-b: open | 2025-02-03 | Second"}));
}

// An empty list is a success with one line, not an error. With a filter the line names the status,
// so having no match can be told apart from having no items.
TEST_F(StatusRunner, ListWithNothingToShowGivesOneLine) {
    EXPECT_EQ(lines(list()), Lines{"No workstreams found."});
    EXPECT_EQ(lines(patches(std::nullopt, cli::StatusList{})), Lines{"No patches found."});

    workstream("001-a", status_text("open", "A", "2025-01-01"));
    patch("0001-fix.md", status_text("open", "Fix", "2025-01-01"));
    EXPECT_EQ(lines(list("completed")), Lines{"No workstreams found with status `completed`."});
    EXPECT_EQ(lines(patches(std::nullopt, cli::StatusList{"completed"})),
              Lines{"No patches found with status `completed`."});
}

TEST_F(StatusRunner, ListFailures) {
    // The filter is checked before anything is read.
    workstream("001-broken", "no front matter\n");
    // Status values are case-sensitive: Open is refused although open is valid. Had 001-broken
    // been read first, its missing front matter would have been reported instead.
    EXPECT_EQ(error(list("Open")), "Unsupported status `Open`. Valid values are: proposed, open, completed");
    // A broken file fails the list even when its status would not match.
    workstream("002-ok", status_text("open", "Fine", "2025-01-01"));
    // The summary goes into the YAML unquoted, so "[" opens a sequence that is not closed and the
    // front matter cannot be parsed. This replaces the earlier text of 001-broken.
    dir.write("repo/workflow/workstreams/001-broken/STATUS.md", status_text("proposed", "[", "2025-01-01"));
    EXPECT_EQ(error(list("open")),
              "Invalid frontmatter in " + (root / "workflow/workstreams/001-broken/STATUS.md").string());
}

TEST_F(StatusRunner, SetWritesStatusSummaryPrsAndTodaysDate) {
    // The owner key is not one the program knows; it has to survive the rewrite.
    auto file = workstream("001-auth", status_text("proposed", "Old", "2020-01-01", "owner: web\n"));
    // The line break stays inside a single output entry, and the repeated PR number is kept twice.
    EXPECT_EQ(lines(set({.item = "001", .status = "open", .summary = "New\nsummary", .pr = {7, 7}})),
              (Lines{"Updated status for workstream: 001-auth", "Status: open", "Summary: New\nsummary",
                     "Updated: " + today_string(), "PRs: 7, 7"}));
    auto written = read_back(file);
    EXPECT_EQ(written.status, "open");
    EXPECT_EQ(written.summary, "New\nsummary");
    EXPECT_EQ(written.updated, today_string());
    EXPECT_EQ(written.prs, (std::vector<std::uint64_t>{7, 7}));
    EXPECT_EQ(written.extra.count("owner"), 1u);
}

// Covers how the stored list, the new values and the clear flag combine. An expected value of
// nullopt means the key is gone from the file, while an empty vector means the key is there with
// an empty list. Both print no PRs line, so the output alone cannot separate them and the file is
// read back.
TEST_F(StatusRunner, SetPrListRules) {
    struct Case {
        const char* name;
        std::string stored;  // extra front-matter lines
        std::vector<std::uint64_t> pr;
        bool clear_prs;
        std::optional<std::vector<std::uint64_t>> expected;
        std::optional<std::string> prs_line;
    };
    // With [1] stored, passing 5 and 6 together with clear leaves no key at all, while passing 9
    // and 2 without it replaces the list in the order given. Without values or clear, the three
    // possible stored states stay as they were: a filled list, no key and an empty list.
    const Case cases[] = {
        {"clear wins over values", "prs: [1]\n", {5, 6}, true, std::nullopt, std::nullopt},
        {"values replace, unsorted", "prs: [1]\n", {9, 2}, false, std::vector<std::uint64_t>{9, 2}, "PRs: 9, 2"},
        {"nothing keeps the list", "prs: [4, 3]\n", {}, false, std::vector<std::uint64_t>{4, 3}, "PRs: 4, 3"},
        {"nothing keeps it absent", "", {}, false, std::nullopt, std::nullopt},
        {"nothing keeps it empty", "prs: []\n", {}, false, std::vector<std::uint64_t>{}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the same patch with a date in 2020, so no case depends on what the
        // one before it left behind.
        auto file = patch("0001-fix.md", status_text("open", "Same", "2020-01-01", c.stored));
        Lines expected{"Updated status for patch: 0001-fix", "Status: open", "Summary: Same",
                       "Updated: " + today_string()};
        if (c.prs_line) expected.push_back(*c.prs_line);
        EXPECT_EQ(lines(patches(std::nullopt, cli::StatusSetArgs{"0001-fix", "open", std::nullopt, c.pr,
                                                                  c.clear_prs})),
                  expected);
        auto written = read_back(file);
        EXPECT_EQ(written.prs, c.expected);
        EXPECT_EQ(written.summary, "Same");
        // The same status, and still written: the date moved.
        EXPECT_EQ(written.updated, today_string());
        // Looks at the raw text, because a key written without a value might read back as absent.
        // Nothing else in this file contains the letters prs, so the search cannot hit by chance.
        if (!c.expected) {
            EXPECT_EQ(slurp(file).find("prs"), std::string::npos);
        }
    }
}

// An empty summary is a value of its own and replaces the stored one, unlike an absent summary,
// which keeps it.
TEST_F(StatusRunner, SetStoresAnEmptySummary) {
    auto file = workstream("001-a", status_text("open", "Something", "2020-01-01"));
    ASSERT_TRUE(run(set({.item = "001-a", .status = "completed", .summary = ""})));
    EXPECT_EQ(read_back(file).summary, "");
}

TEST_F(StatusRunner, SetFailuresLeaveTheFileAlone) {
    auto good = workstream("001-a", status_text("open", "A", "2020-01-01"));
    // The front matter is opened but not closed, so reading this file fails before its status
    // matters.
    auto broken = workstream("002-b", "---\nstatus: open\n");
    // The cases fail at different stages: on the new status, while reading the file, and at the
    // lookup. The second has a bad file and a bad status at once, and the file's error wins.
    const std::pair<cli::StatusSetArgs, std::string> cases[] = {
        {{.item = "001", .status = "done", .summary = "changed"},
         "Unsupported status `done`. Valid values are: proposed, open, completed"},
        // The file is read before the new status is looked at.
        {{.item = "002", .status = "done"}, "Status file frontmatter must end with `---`"},
        {{.item = "003", .status = "open"},
         "Workstream not found: 003. Use the numeric id or full name from workflow/workstreams/."},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.item);
        EXPECT_EQ(error(set(args)), message);
    }
    // Comparing the full text, old date included, shows that neither the new summary nor today's
    // date reached the file before the status was refused.
    EXPECT_EQ(slurp(good), status_text("open", "A", "2020-01-01"));
    EXPECT_EQ(slurp(broken), "---\nstatus: open\n");
}

}  // namespace
}  // namespace tavrin_workflow::commands::testing
