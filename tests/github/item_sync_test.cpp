#include "github/item_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "github/sync_fixture.h"
#include "status/status_file.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::github::testing {
namespace {

using Lines = std::vector<std::string>;
using status::StatusFile;
using tavrin_workflow::testing::slurp;

std::string link_lines(std::string_view indent, std::uint64_t number) {
    const std::string pad(indent);
    return pad + "id: " + std::to_string(5000000007 + 1000 * number) + "\n" + pad + "number: " +
           std::to_string(number) + "\n" + pad + "url: https://github.com/acme/widgets/issues/" +
           std::to_string(number) + "\n";
}

/// The status file of a workstream whose issues are 1 (parent) and spec 2, ux 3, plan 4, tasks 5.
std::string linked_workstream(std::string_view status, std::string_view name) {
    // Sub-issues are written in name order, not creation order, so their numbers read 4, 2, 5, 3.
    // The blank line before the closing `---` and the fixed date are part of the byte comparison.
    return "---\nstatus: " + std::string(status) + "\nsummary: Summary of " + std::string(name) +
           "\nupdated: 2024-01-02\ngithub:\n  issue: null\n  parent_issue:\n" + link_lines("    ", 1) +
           "  sub_issues:\n    plan.md:\n" + link_lines("      ", 4) + "    spec.md:\n" + link_lines("      ", 2) +
           "    tasks.md:\n" + link_lines("      ", 5) + "    ux.md:\n" + link_lines("      ", 3) +
           "\n---\n\nBody.\n";
}

TEST_F(SyncTest, AFirstSyncCreatesAndLinksTheIssuesOfAWorkstream) {
    const auto folder = full_workstream("001-user-auth");
    EXPECT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));

    EXPECT_EQ(counts(), (CallCounts{.creations = 5, .updates = 0, .listings = 4, .links = 4}));
    const auto sub_issues = "/repos/acme/widgets/issues/1/sub_issues";
    EXPECT_EQ(gh.requests(),
              (Lines{"POST /repos/acme/widgets/issues", "POST /repos/acme/widgets/issues",
                     std::string("GET ") + sub_issues, std::string("POST ") + sub_issues,
                     "POST /repos/acme/widgets/issues", std::string("GET ") + sub_issues,
                     std::string("POST ") + sub_issues, "POST /repos/acme/widgets/issues",
                     std::string("GET ") + sub_issues, std::string("POST ") + sub_issues,
                     "POST /repos/acme/widgets/issues", std::string("GET ") + sub_issues,
                     std::string("POST ") + sub_issues}));
    const std::vector<std::string> titles = {"Workstream 001: User Auth", "001-user-auth/spec.md",
                                             "001-user-auth/ux.md", "001-user-auth/plan.md", "001-user-auth/tasks.md"};
    for (std::uint64_t number = 1; number <= 5; ++number) {
        EXPECT_EQ(gh.issue(number), (std::pair<std::string, std::string>{titles[number - 1], "open"}));
    }
    // Call 3 is the first link, after two creations and a listing. It has to carry the id of issue
    // 2, not its number.
    EXPECT_EQ(gh.calls()[3].stdin_text, R"({"sub_issue_id":5000002007})");
    // The linkage goes in, the date stays.
    EXPECT_EQ(slurp(folder / "STATUS.md"), linked_workstream("open", "001-user-auth"));
}

TEST_F(SyncTest, ASecondSyncUpdatesInPlaceAndLeavesTheFileAlone) {
    const auto folder = full_workstream("001-user-auth");
    ASSERT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    // A hand-made comment survives only if the file is not rewritten.
    auto text = slurp(folder / "STATUS.md");
    text.insert(text.find("updated:"), "# keep me\n");
    dir.write("repo/workflow/workstreams/001-user-auth/STATUS.md", text);
    gh.clear_calls();

    EXPECT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    // Five updates, for the parent and its documents, plus four listings that find the links in
    // place give the nine calls.
    EXPECT_EQ(counts(), (CallCounts{.creations = 0, .updates = 5, .listings = 4, .links = 0}));
    EXPECT_EQ(gh.requests().size(), 9u);
    EXPECT_EQ(slurp(folder / "STATUS.md"), text);
    // Every update sends the whole issue again.
    EXPECT_EQ(gh.calls()[0].stdin_text.value_or("").rfind(R"({"body":"> This issue is managed by)", 0), 0u);
    EXPECT_TRUE(gh.calls()[0].stdin_text.value_or("").ends_with(R"(","state":"open","title":"Workstream 001: User Auth"})"));
}

TEST_F(SyncTest, ACompletedWorkstreamIsCreatedAndClosedAtOnce) {
    const auto folder = full_workstream("001-user-auth", "completed");
    EXPECT_EQ(lines(sync_target("001")), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    EXPECT_EQ(counts(), (CallCounts{.creations = 5, .updates = 5, .listings = 4, .links = 4}));
    for (std::uint64_t number = 1; number <= 5; ++number) EXPECT_EQ(gh.issue(number).second, "closed");
    EXPECT_EQ(slurp(folder / "STATUS.md"), linked_workstream("completed", "001-user-auth"));

    // Moved back to open, the same issues reopen.
    dir.write("repo/workflow/workstreams/001-user-auth/STATUS.md",
              linked_workstream("open", "001-user-auth"));
    EXPECT_EQ(lines(sync_target("001")), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    for (std::uint64_t number = 1; number <= 5; ++number) EXPECT_EQ(gh.issue(number).second, "open");
}

TEST_F(SyncTest, AnArtifactUnlinkedOnGithubIsLinkedAgain) {
    full_workstream("001-user-auth");
    ASSERT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    gh.unlink(1, 3);
    gh.clear_calls();
    EXPECT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    EXPECT_EQ(counts(), (CallCounts{.creations = 0, .updates = 5, .listings = 4, .links = 1}));
    // Calls 0 to 4 are the parent's update, the update and listing for spec.md, and the same pair
    // for ux.md. Call 5 then restores the link for issue 3.
    EXPECT_EQ(gh.calls()[5].stdin_text, R"({"sub_issue_id":5000003007})");
}

TEST_F(SyncTest, APatchIsOneIssueThatCarriesTheWholeFile) {
    const std::string text = "---\nstatus: completed\nsummary: Fix it\nupdated: 2024-01-02\n---\n\n# Fix login\n\n\n";
    const auto file = patch("0007-fix-login.md", text);
    EXPECT_EQ(lines(sync_target("0007", true)), (Lines{"Would sync patch: 0007-fix-login"}));
    EXPECT_TRUE(gh.calls().empty());
    EXPECT_EQ(slurp(file), text);

    EXPECT_EQ(lines(sync_target("0007-fix-login")), (Lines{"Synced patch: 0007-fix-login -> #1"}));
    EXPECT_EQ(gh.requests(), (Lines{"POST /repos/acme/widgets/issues", "PATCH /repos/acme/widgets/issues/1"}));
    const std::string body =
        "> This issue is managed by `tavrin-workflow`. Update the repo artifact instead of editing GitHub directly."
        "\n\n- Patch: `0007-fix-login`\n- Status: `completed`\n- Summary: Fix it\n- Path: `" +
        file.string() + "`\n\n---\n\n---\nstatus: completed\nsummary: Fix it\nupdated: 2024-01-02\n---\n\n# Fix login";
    // The creation sends body and title without a state, so the PATCH that follows has to close
    // the issue. The body was built from the file before the linkage went in and has no `github:`
    // block.
    EXPECT_EQ(gh.calls()[0].stdin_text, json::write(json::Value{json::Object{
                                            {"body", json::Value{body}},
                                            {"title", json::Value{std::string("Patch 0007: Fix Login")}}}}));
    EXPECT_EQ(gh.issue(1), (std::pair<std::string, std::string>{"Patch 0007: Fix Login", "closed"}));
    // A patch fills `issue` and leaves the workstream fields empty. The file keeps its trailing
    // blank lines, though the issue body above was cut at the last visible character.
    EXPECT_EQ(slurp(file), "---\nstatus: completed\nsummary: Fix it\nupdated: 2024-01-02\ngithub:\n  issue:\n" +
                               link_lines("    ", 1) + "  parent_issue: null\n  sub_issues: {}\n\n---\n\n# Fix login\n\n\n");
}

TEST_F(SyncTest, LinesFollowTheItemOrderAndTheFilter) {
    for (auto name : {"9-search", "10-billing", "002-b"}) full_workstream(name, "open");
    full_workstream("001-a", "completed");
    patch("0001-x.md", commands::testing::status_text("open", "x", "2024-01-02"));
    // Names sort as text, so `10-billing` comes before `9-search`. The patch follows the
    // workstreams although `0001-x` would sort ahead of `001-a`.
    EXPECT_EQ(lines(sync_all(true)),
              (Lines{"Would sync workstream: 001-a", "Would sync workstream: 002-b",
                     "Would sync workstream: 10-billing", "Would sync workstream: 9-search",
                     "Would sync patch: 0001-x"}));
    EXPECT_EQ(lines(sync({.status = "completed", .all = true, .dry_run = true})),
              (Lines{"Would sync workstream: 001-a"}));
    // No match is a successful run with a message of its own, not an error.
    EXPECT_EQ(lines(sync({.status = "proposed", .all = true})), (Lines{"No tracked items required GitHub updates."}));
    EXPECT_TRUE(gh.calls().empty());
}

TEST_F(SyncTest, TheChangedScopeSkipsUnlinkedItemsEvenInADryRun) {
    // A changed-items run outside git history fails early; the skip itself is
    // covered end to end, here through the engine with the Changed scope.
    patch("0007-fix-login.md", commands::testing::status_text("open", "x", "2024-01-02"));
    const GhClient client{root, gh.bin()};
    const std::vector<SyncItem> items{{status::TrackedKind::Patch, root / "workflow/patches/0007-fix-login.md"}};
    // The skip has to win over the dry-run wording, so both settings must report the same line.
    for (bool dry_run : {false, true}) {
        SCOPED_TRACE(dry_run);
        auto result = sync_items(items, SyncRequest{.dry_run = dry_run, .scope = SyncScope::Changed}, client,
                                 RepoRef{"acme", "widgets"});
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(*result, (Lines{"Skipped unlinked patch in --changed mode: 0007-fix-login"}));
    }
    EXPECT_TRUE(gh.calls().empty());
}

TEST_F(SyncTest, AnUnreadableItemEndsTheRunAfterEarlierItemsSynced) {
    full_workstream("001-a");
    dir.mkdir("repo/workflow/workstreams/002-b");
    const auto missing = (root / "workflow/workstreams/002-b/STATUS.md").string();
    // The filter has to read the status of 002-b to judge it, so the missing file ends this run
    // too.
    EXPECT_EQ(error(sync({.status = "completed", .all = true})), "Failed to read " + missing);
    EXPECT_EQ(error(sync_all()), "Failed to read " + missing);
    // With the parent linked, a nested block follows and the line ends at the colon; an unlinked
    // one would read `parent_issue: null`.
    EXPECT_NE(slurp(root / "workflow/workstreams/001-a/STATUS.md").find("parent_issue:\n"), std::string::npos);
}

TEST_F(SyncTest, AMissingDocumentKeepsTheIssuesAlreadyCreatedForARetry) {
    const auto folder = full_workstream("001-user-auth", "open", {"tasks.md"});
    const auto message = "Failed to read " + (folder / "tasks.md").string();
    // A dry run reads the documents as well, so it finds the gap before an issue is created.
    EXPECT_EQ(error(sync_all(true)), message);
    EXPECT_TRUE(gh.calls().empty());
    EXPECT_EQ(slurp(folder / "STATUS.md").find("github:"), std::string::npos);

    EXPECT_EQ(error(sync_all()), message);
    // The parent, spec.md, ux.md and plan.md went through before the read of tasks.md failed,
    // hence four creations and three links.
    EXPECT_EQ(counts(), (CallCounts{.creations = 4, .updates = 0, .listings = 3, .links = 3}));
    // The linkage must be written although the run failed; without it a retry would create the
    // four issues a second time.
    auto recorded = StatusFile::read(folder / "STATUS.md");
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->updated, "2024-01-02");
    auto linkage = read_linkage(*recorded);
    ASSERT_TRUE(linkage);
    EXPECT_EQ(linkage->parent_issue, (IssueLink{5000001007, 1, "https://github.com/acme/widgets/issues/1"}));
    EXPECT_EQ(linkage->sub_issues.size(), 3u);
    EXPECT_EQ(linkage->sub_issues.at("plan.md").number, 4u);

    // The retry updates what was recorded and creates nothing new.
    gh.clear_calls();
    EXPECT_EQ(error(sync_all()), message);
    EXPECT_EQ(counts(), (CallCounts{.creations = 0, .updates = 4, .listings = 3, .links = 0}));
    dir.write("repo/workflow/workstreams/001-user-auth/tasks.md", "# tasks.md\n\nText.\n\n");
    gh.clear_calls();
    EXPECT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    // tasks.md becomes issue 5 as the one creation, while the four recorded issues are updated.
    // The file then equals that of an uninterrupted first sync.
    EXPECT_EQ(counts(), (CallCounts{.creations = 1, .updates = 4, .listings = 4, .links = 1}));
    EXPECT_EQ(slurp(folder / "STATUS.md"), linked_workstream("open", "001-user-auth"));
}

TEST_F(SyncTest, ANewIssueWhoseClosingFailedIsRecordedOpen) {
    const auto file = patch("0007-fix-login.md", commands::testing::status_text("completed", "x", "2024-01-02"));
    // The rule is queued for issue 1 before the issue exists. The creation succeeds, and the PATCH
    // that should close it is the call that fails.
    gh.fail_next("PATCH", "/repos/acme/widgets/issues/1", "error", "gh: Server Error (HTTP 502)\n");
    EXPECT_EQ(error(sync_all()), "GitHub API call failed for `/repos/acme/widgets/issues/1`: gh: Server Error (HTTP 502)");
    auto recorded = StatusFile::read(file);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(read_linkage(*recorded)->issue, (IssueLink{5000001007, 1, "https://github.com/acme/widgets/issues/1"}));
    EXPECT_EQ(gh.issue(1).second, "open");

    gh.clear_calls();
    EXPECT_EQ(lines(sync_all()), (Lines{"Synced patch: 0007-fix-login -> #1"}));
    // The rule is used up and the issue was recorded, so a single PATCH closes it with no second
    // creation.
    EXPECT_EQ(gh.requests(), (Lines{"PATCH /repos/acme/widgets/issues/1"}));
    EXPECT_EQ(gh.issue(1).second, "closed");
}

TEST_F(SyncTest, WhenRecordingFailsTooTheSyncErrorIsTheOneReported) {
    const auto file = patch("0007-fix-login.md", commands::testing::status_text("completed", "x", "2024-01-02"));
    gh.fail_next("PATCH", "/repos/acme/widgets/issues/1", "error", "gh: Server Error (HTTP 502)\n", file);
    EXPECT_EQ(error(sync_all()), "GitHub API call failed for `/repos/acme/widgets/issues/1`: gh: Server Error (HTTP 502)");
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SyncTest, AFailedUpdateOfRecordedIssuesWritesNothing) {
    const auto folder = full_workstream("001-user-auth");
    ASSERT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    const auto text = slurp(folder / "STATUS.md");
    // The call exits 0 with valid JSON of the wrong shape: an object where a list of issues is
    // expected. It hits the first listing of the second run, after the parent and spec.md were
    // updated.
    gh.fail_next("GET", "/repos/acme/widgets/issues/1/sub_issues", "output", "{\"not\": \"a list\"}");
    EXPECT_EQ(error(sync_all()), "Failed to parse GitHub API response for `/repos/acme/widgets/issues/1/sub_issues`.");
    // The failed run created no issue, so there is no new linkage to save and the file must keep
    // its bytes.
    EXPECT_EQ(slurp(folder / "STATUS.md"), text);
}

}  // namespace
}  // namespace tavrin_workflow::github::testing
