#include "github/item_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "github/issue_text.h"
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
    // The artifacts stand in alphabetical order here, not in the order of their numbers: plan 4,
    // spec 2, tasks 5, ux 3. The text is compared byte for byte with what a sync writes, so
    // spacing and blank lines count.
    return "---\nstatus: " + std::string(status) + "\nsummary: Summary of " + std::string(name) +
           "\nupdated: 2024-01-02\ngithub:\n  issue: null\n  parent_issue:\n" + link_lines("    ", 1) +
           "  sub_issues:\n    plan.md:\n" + link_lines("      ", 4) + "    spec.md:\n" + link_lines("      ", 2) +
           "    tasks.md:\n" + link_lines("      ", 5) + "    ux.md:\n" + link_lines("      ", 3) +
           "\n---\n\nBody.\n";
}

TEST_F(SyncTest, AFirstSyncCreatesAndLinksTheIssuesOfAWorkstream) {
    const auto folder = full_workstream("001-user-auth");
    EXPECT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));

    // One parent and four artifacts make five creations. Each artifact costs a listing of the
    // parent's links and then a link, and the parent itself needs neither.
    EXPECT_EQ(counts(), (CallCounts{.creations = 5, .updates = 0, .listings = 4, .links = 4}));
    const auto sub_issues = "/repos/acme/widgets/issues/1/sub_issues";
    // The order matters as well as the counts: the parent comes first because the links need its
    // number, and each artifact is linked before the next one is created.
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
    // Call 3 is the first link, after the parent's creation, the spec's creation and the listing.
    // It carries the spec's id, 5000002007, not its number 2.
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
    EXPECT_EQ(counts(), (CallCounts{.creations = 0, .updates = 5, .listings = 4, .links = 0}));
    // Five updates and four listings. The listings are repeated although the links are recorded in
    // the file, since a link may have been removed on GitHub.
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
    // Counting from 0, the calls are: update parent, update spec, list, update ux, list, link. The
    // link is therefore call 5.
    EXPECT_EQ(gh.calls()[5].stdin_text, R"({"sub_issue_id":5000003007})");
}

TEST_F(SyncTest, APatchIsOneIssueThatCarriesTheWholeFile) {
    const std::string text = "---\nstatus: completed\nsummary: Fix it\nupdated: 2024-01-02\n---\n\n# Fix login\n\n\n";
    const auto file = patch("0007-fix-login.md", text);
    EXPECT_EQ(lines(sync_target("0007", true)), (Lines{"Would sync patch: 0007-fix-login"}));
    // A dry run names the item and touches neither side: no call is logged and the file keeps its
    // bytes.
    EXPECT_TRUE(gh.calls().empty());
    EXPECT_EQ(slurp(file), text);

    EXPECT_EQ(lines(sync_target("0007-fix-login")), (Lines{"Synced patch: 0007-fix-login -> #1"}));
    // The second request closes the issue, as the patch is completed. Creation sends a title and
    // body but no state.
    EXPECT_EQ(gh.requests(), (Lines{"POST /repos/acme/widgets/issues", "PATCH /repos/acme/widgets/issues/1"}));
    const std::string body =
        "> This issue is managed by `tavrin-workflow`. Update the repo artifact instead of editing GitHub directly."
        "\n\n- Patch: `0007-fix-login`\n- Status: `completed`\n- Summary: Fix it\n- Path: `"
        "workflow/patches/0007-fix-login.md`\n\n---\n\n---\nstatus: completed\nsummary: Fix it\nupdated: 2024-01-02\n---\n\n# Fix login";
    // The issue body quotes the file as it was before the link was recorded, with the blank lines
    // at its end trimmed.
    EXPECT_EQ(gh.calls()[0].stdin_text, json::write(json::Value{json::Object{
                                            {"body", json::Value{body}},
                                            {"title", json::Value{std::string("Patch 0007: Fix Login")}}}}));
    EXPECT_EQ(gh.issue(1), (std::pair<std::string, std::string>{"Patch 0007: Fix Login", "closed"}));
    // Unlike the issue body, the file keeps its trailing blank lines. Only the `github` block is
    // added, and the date isn't touched.
    EXPECT_EQ(slurp(file), "---\nstatus: completed\nsummary: Fix it\nupdated: 2024-01-02\ngithub:\n  issue:\n" +
                               link_lines("    ", 1) + "  parent_issue: null\n  sub_issues: {}\n\n---\n\n# Fix login\n\n\n");
}

// The folders are created out of order so that the sorting shows. Names compare as text, which
// puts "10-billing" before "9-search", and workstreams come before patches.
TEST_F(SyncTest, LinesFollowTheItemOrderAndTheFilter) {
    for (auto name : {"9-search", "10-billing", "002-b"}) full_workstream(name, "open");
    full_workstream("001-a", "completed");
    patch("0001-x.md", commands::testing::status_text("open", "x", "2024-01-02"));
    EXPECT_EQ(lines(sync_all(true)),
              (Lines{"Would sync workstream: 001-a", "Would sync workstream: 002-b",
                     "Would sync workstream: 10-billing", "Would sync workstream: 9-search",
                     "Would sync patch: 0001-x"}));
    EXPECT_EQ(lines(sync({.status = "completed", .all = true, .dry_run = true})),
              (Lines{"Would sync workstream: 001-a"}));
    // This run is not a dry run, yet a filter that matches nothing still makes no calls and
    // returns one line saying so.
    EXPECT_EQ(lines(sync({.status = "proposed", .all = true})), (Lines{"No tracked items required GitHub updates."}));
    EXPECT_TRUE(gh.calls().empty());
}

TEST_F(SyncTest, TheChangedScopeSkipsUnlinkedItemsEvenInADryRun) {
    // A changed-items run outside git history fails early; the skip itself is
    // covered end to end, here through the engine with the Changed scope.
    patch("0007-fix-login.md", commands::testing::status_text("open", "x", "2024-01-02"));
    const GhClient client{root, gh.bin()};
    const std::vector<SyncItem> items{{status::TrackedKind::Patch, root / "workflow/patches/0007-fix-login.md"}};
    // Both modes must give the same line, so that a dry run doesn't promise an issue the real run
    // would skip.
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
    // The filter doesn't hide the broken item: a status must be read before it can be compared, so
    // the run fails even though nothing here is completed.
    EXPECT_EQ(error(sync({.status = "completed", .all = true})), "Failed to read " + missing);
    EXPECT_EQ(error(sync_all()), "Failed to read " + missing);
    // 001-a comes first in the order, so its links were already recorded when 002-b ended the run.
    EXPECT_NE(slurp(root / "workflow/workstreams/001-a/STATUS.md").find("parent_issue:\n"), std::string::npos);
}

TEST_F(SyncTest, AMissingDocumentKeepsTheIssuesAlreadyCreatedForARetry) {
    const auto folder = full_workstream("001-user-auth", "open", {"tasks.md"});
    const auto message = "Failed to read " + (folder / "tasks.md").string();
    // The dry run reads the documents too, so it reports the missing one before any issue exists.
    EXPECT_EQ(error(sync_all(true)), message);
    EXPECT_TRUE(gh.calls().empty());
    EXPECT_EQ(slurp(folder / "STATUS.md").find("github:"), std::string::npos);

    EXPECT_EQ(error(sync_all()), message);
    // The parent, spec, ux and plan are created before the sync gets to tasks.md, the last
    // artifact. That makes four creations and three links.
    EXPECT_EQ(counts(), (CallCounts{.creations = 4, .updates = 0, .listings = 3, .links = 3}));
    // The failed run must still have recorded what it created. Without those links, the retry
    // would create the same four issues a second time.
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
    // The four recorded issues are updated, and tasks.md alone is created and linked.
    EXPECT_EQ(counts(), (CallCounts{.creations = 1, .updates = 4, .listings = 4, .links = 1}));
    // The file ends up the same as after one undisturbed run, as tasks.md gets number 5 either
    // way.
    EXPECT_EQ(slurp(folder / "STATUS.md"), linked_workstream("open", "001-user-auth"));
}

TEST_F(SyncTest, ANewIssueWhoseClosingFailedIsRecordedOpen) {
    const auto file = patch("0007-fix-login.md", commands::testing::status_text("completed", "x", "2024-01-02"));
    gh.fail_next("PATCH", "/repos/acme/widgets/issues/1", "error", "gh: Server Error (HTTP 502)\n");
    EXPECT_EQ(error(sync_all()), "GitHub API call failed for `/repos/acme/widgets/issues/1`: gh: Server Error (HTTP 502)");
    auto recorded = StatusFile::read(file);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(read_linkage(*recorded)->issue, (IssueLink{5000001007, 1, "https://github.com/acme/widgets/issues/1"}));
    EXPECT_EQ(gh.issue(1).second, "open");

    gh.clear_calls();
    EXPECT_EQ(lines(sync_all()), (Lines{"Synced patch: 0007-fix-login -> #1"}));
    // The rule is spent and the link is on file, so the retry is a single update with no second
    // creation.
    EXPECT_EQ(gh.requests(), (Lines{"PATCH /repos/acme/widgets/issues/1"}));
    EXPECT_EQ(gh.issue(1).second, "closed");
}

TEST_F(SyncTest, WhenRecordingFailsTooTheSyncErrorIsTheOneReported) {
    const auto file = patch("0007-fix-login.md", commands::testing::status_text("completed", "x", "2024-01-02"));
    // The last argument turns the status file into a directory just as the update fails, so the
    // link can't be written either. The caller should hear of the first failure, which caused the
    // second.
    gh.fail_next("PATCH", "/repos/acme/widgets/issues/1", "error", "gh: Server Error (HTTP 502)\n", file);
    EXPECT_EQ(error(sync_all()), "GitHub API call failed for `/repos/acme/widgets/issues/1`: gh: Server Error (HTTP 502)");
    // Confirms that the file really was replaced, without which the test would show nothing about
    // a failed recording.
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SyncTest, AFailedUpdateOfRecordedIssuesWritesNothing) {
    const auto folder = full_workstream("001-user-auth");
    ASSERT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-user-auth -> #1"}));
    const auto text = slurp(folder / "STATUS.md");
    // The answer is valid JSON with exit 0 but an object where a list belongs, so it tests the
    // check of the shape, not of the exit code.
    gh.fail_next("GET", "/repos/acme/widgets/issues/1/sub_issues", "output", "{\"not\": \"a list\"}");
    EXPECT_EQ(error(sync_all()), "Failed to parse GitHub API response for `/repos/acme/widgets/issues/1/sub_issues`.");
    EXPECT_EQ(slurp(folder / "STATUS.md"), text);
}

TEST_F(SyncTest, TheChangedScopeCreatesNoIssueForAPartlyLinkedWorkstream) {
    // What a failed first run leaves behind: the parent and three artifacts recorded.
    full_workstream("001-user-auth");
    auto text = linked_workstream("open", "001-user-auth");
    const auto tasks = text.find("    tasks.md:\n");
    // Cuts from the tasks.md entry up to the ux.md entry, which follows it in the alphabetical
    // order of `linked_workstream`.
    text.erase(tasks, text.find("    ux.md:\n") - tasks);
    dir.write("repo/workflow/workstreams/001-user-auth/STATUS.md", text);
    const GhClient client{root, gh.bin()};
    const std::vector<SyncItem> items{{status::TrackedKind::Workstream, root / "workflow/workstreams/001-user-auth"}};
    for (bool dry_run : {false, true}) {
        SCOPED_TRACE(dry_run);
        auto result = sync_items(items, SyncRequest{.dry_run = dry_run, .scope = SyncScope::Changed}, client,
                                 RepoRef{"acme", "widgets"});
        ASSERT_TRUE(result) << result.error().message;
        // A link to the parent isn't enough for this scope. Since tasks.md would need a new issue,
        // the whole workstream is skipped, including the artifacts that have one.
        EXPECT_EQ(*result, (Lines{"Skipped partly linked workstream in --changed mode: 001-user-auth"}));
    }
    EXPECT_TRUE(gh.calls().empty());
    EXPECT_EQ(slurp(root / "workflow/workstreams/001-user-auth/STATUS.md"), text);
}

TEST_F(SyncTest, ABodyPastGithubsLimitIsCutAndPointsToTheFile) {
    // Two bytes a character: the limit counts characters, not bytes.
    const std::string header = commands::testing::status_text("open", "x", "2024-01-02");
    std::string accents;
    for (int i = 0; i < 70000; ++i) accents += "\xc3\xa9";
    patch("0007-long.md", header + accents);
    full_workstream("001-a");
    // The document alone is exactly as long as the limit, so the text that the sync puts around it
    // is what pushes the body over.
    dir.write("repo/workflow/workstreams/001-a/spec.md", std::string(BODY_LIMIT, 'x'));
    ASSERT_EQ(lines(sync_all()), (Lines{"Synced workstream: 001-a -> #1", "Synced patch: 0007-long -> #6"}));

    auto sent_body = [&](std::size_t call) {
        auto value = json::read(gh.calls()[call].stdin_text.value_or(""));
        EXPECT_TRUE(value);
        return std::get<std::string>(std::get<json::Object>(value->data).at("body").data);
    };
    auto code_points = [](std::string_view text) {
        // Counts every byte except UTF-8 continuation bytes, whose top two bits are 10. In
        // "\xc3\xa9" the first byte counts and the second doesn't, so two bytes make one
        // character.
        return std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    // Call 0 creates the parent and call 1 the spec.
    const auto spec = sent_body(1);
    // The pointer to the file is part of the limit: the cut leaves room for it, and the body comes
    // out at exactly the limit.
    EXPECT_EQ(code_points(spec), std::ptrdiff_t(BODY_LIMIT));
    EXPECT_TRUE(spec.ends_with("x\n\nThe rest of this document is in the repository at `workflow/workstreams/001-a/spec.md`."));
    // The workstream takes issues 1 to 5 and the patch follows as 6. Being open, it needs no
    // closing update, so its creation is the last call.
    const auto long_patch = sent_body(gh.calls().size() - 1);
    EXPECT_EQ(code_points(long_patch), std::ptrdiff_t(BODY_LIMIT));
    // A whole two-byte character stands before the pointer, so the cut didn't split one.
    EXPECT_TRUE(long_patch.ends_with("\xc3\xa9\n\nThe rest of this document is in the repository at `workflow/patches/0007-long.md`."));
    // Short bodies go whole.
    EXPECT_TRUE(sent_body(0).ends_with("`tasks.md`\n"));
}

TEST_F(SyncTest, AnEditMadeWhileGithubAnswersIsKept) {
    const auto file = patch("0007-fix-login.md", commands::testing::status_text("open", "x", "2024-01-02"));
    const auto edited = commands::testing::status_text("completed", "Edited meanwhile", "2024-03-04");
    // The edit lands after the sync has read the file and before it records the link. Writing back
    // the copy read earlier would undo it.
    gh.write_during_next("POST", "/repos/acme/widgets/issues", file, edited);
    ASSERT_EQ(lines(sync_target("0007")), (Lines{"Synced patch: 0007-fix-login -> #1"}));
    auto recorded = StatusFile::read(file);
    ASSERT_TRUE(recorded) << recorded.error().message;
    EXPECT_EQ(recorded->status, "completed");
    EXPECT_EQ(recorded->summary, "Edited meanwhile");
    EXPECT_EQ(recorded->updated, "2024-03-04");
    // The new link is added to the edited text, so both changes survive.
    EXPECT_EQ(read_linkage(*recorded)->issue, (IssueLink{5000001007, 1, "https://github.com/acme/widgets/issues/1"}));
}

TEST_F(SyncTest, ASyncHoldsTheRepositoryWhileItTalksToGithub) {
    patch("0007-fix-login.md", commands::testing::status_text("open", "x", "2024-01-02"));
    // The probe runs inside the creation call, which shows that the lock is held during the
    // exchange with GitHub and not just while files are written.
    gh.probe_lock_during_next("POST", "/repos/acme/widgets/issues", root / "workflow/github.yml");
    ASSERT_EQ(lines(sync_target("0007")), (Lines{"Synced patch: 0007-fix-login -> #1"}));
    // Asserted, not expected, because the next line indexes the first call.
    ASSERT_EQ(gh.calls().size(), 1u);
    EXPECT_EQ(gh.calls()[0].locked, true) << "a second sync would not wait";
}

TEST_F(SyncTest, AnAnswerAboutAnotherIssueLeavesTheLinkAlone) {
    const auto file = patch("0007-fix-login.md", commands::testing::status_text("open", "x", "2024-01-02"));
    ASSERT_EQ(lines(sync_target("0007")), (Lines{"Synced patch: 0007-fix-login -> #1"}));
    const auto text = slurp(file);
    // The number is 1, just as in the recorded link, so the number alone can't reveal the mix-up.
    // The address names another repository.
    const std::string moved = "https://github.com/elsewhere/other/issues/1";
    gh.fail_next("PATCH", "/repos/acme/widgets/issues/1", "output",
                 R"({"id": 99, "number": 1, "html_url": ")" + moved + R"("})");
    EXPECT_EQ(error(sync_target("0007")),
              "GitHub answered `/repos/acme/widgets/issues/1` with another issue: " + moved);
    EXPECT_EQ(slurp(file), text);

    // A creation answered from elsewhere records nothing either.
    const auto other = patch("0008-other.md", commands::testing::status_text("open", "y", "2024-01-02"));
    const auto other_text = slurp(other);
    gh.fail_next("POST", "/repos/acme/widgets/issues", "output",
                 R"({"id": 98, "number": 2, "html_url": "https://github.com/elsewhere/other/issues/2"})");
    // A creation has no recorded link to compare with, so here the answer is judged against the
    // repository the request went to.
    EXPECT_EQ(error(sync_target("0008")), "GitHub answered `/repos/acme/widgets/issues` with another issue: "
                                          "https://github.com/elsewhere/other/issues/2");
    EXPECT_EQ(slurp(other), other_text);
}

TEST_F(SyncTest, ARateLimitedCallWaitsAndSaysSoThroughTheEntry) {
    // A wait of 0 lets the retries follow at once, and it is also the "0 s" in the notices below.
    ScopedEnv wait{"TAVRIN_WORKFLOW_GH_RETRY_WAIT", "0"};
    patch("0007-fix-login.md", commands::testing::status_text("open", "x", "2024-01-02"));
    gh.fail_times("POST", "/repos/acme/widgets/issues", "gh: Too Many Requests (HTTP 429)\n", 2);
    std::vector<std::string> notices;
    // Goes through the command entry point, which takes a callback for notices. They arrive there
    // and stay out of the result lines.
    auto result = commands::execute(sync_target("0007"), "tvw", root,
                                    [&](const std::string& line) { notices.push_back(line); });
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(*result, (Lines{"Synced patch: 0007-fix-login -> #1"}));
    // The parentheses build a list of two equal lines, one for each refused call.
    EXPECT_EQ(notices, (Lines(2, "GitHub rate limit reached; retrying `/repos/acme/widgets/issues` in 0 s")));
    // Refused attempts count as well: two answered with 429 and the third that succeeded. Only one
    // issue exists, as the result shows with #1.
    EXPECT_EQ(counts().creations, 3);
}

}  // namespace
}  // namespace tavrin_workflow::github::testing
