#include "github/changed_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "github/sync_fixture.h"
#include "platform/git.h"
#include "platform/json.h"
#include "status/tracked.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::github::testing {
namespace {

using Paths = std::vector<std::string>;
using status::TrackedKind;
using tavrin_workflow::testing::slurp;
using tavrin_workflow::testing::TempDir;

TEST(ChangedItem, ClassifiesPathsByTheirComponents) {
    const std::filesystem::path root = "/r";
    struct Case {
        std::string path;
        std::optional<SyncItem> item;
    };
    // Any file below a workstream's folder, however deep, gives that folder, and a file lying
    // directly in `workstreams` is taken as an item of its own. A patch must lie directly in
    // `patches` and end in a lower-case `.md`, so `old/0001-z.md` and `0002-y.MD` give nothing.
    // The match starts at the first component and respects case, which rules out
    // `src/workflow/...` and `Workflow/...`.
    const std::vector<Case> cases = {
        {"workflow/workstreams/003-x/spec.md", SyncItem{TrackedKind::Workstream, "/r/workflow/workstreams/003-x"}},
        {"workflow/workstreams/003-x/contracts/schemas/a.schema.json",
         SyncItem{TrackedKind::Workstream, "/r/workflow/workstreams/003-x"}},
        {"workflow/workstreams/README.md", SyncItem{TrackedKind::Workstream, "/r/workflow/workstreams/README.md"}},
        {"workflow/patches/0002-y.md", SyncItem{TrackedKind::Patch, "/r/workflow/patches/0002-y.md"}},
        {"workflow/patches/.md", SyncItem{TrackedKind::Patch, "/r/workflow/patches/.md"}},
        {"workflow/patches/notes.txt", std::nullopt},
        {"workflow/patches/old/0001-z.md", std::nullopt},
        {"workflow/patches/0002-y.MD", std::nullopt},
        {"workflow/github.yml", std::nullopt},
        {"workflow/decisions/0001-choice.md", std::nullopt},
        {"Workflow/workstreams/003-x/spec.md", std::nullopt},
        {"workflow/workstreams", std::nullopt},
        {"src/workflow/workstreams/x/a", std::nullopt},
    };
    for (const auto& [path, item] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(changed_item(root, path), item);
    }
}

/// The hook scripts are held to the same table: what it says of each path
/// holds here too, but where `sync_item` gives the CI sync's own answer.
TEST(ChangedItem, AgreesWithTheSharedTableOfChangedPaths) {
    const std::filesystem::path root = "/r";
    const auto table = json::read(slurp(std::filesystem::path(TAVRIN_TEST_DATA_DIR) / "changed_paths.json"));
    ASSERT_TRUE(table) << table.error().message;
    // `std::get` and `at` throw on a wrong type or a missing key, so a malformed table fails the
    // test instead of being passed over.
    const auto& cases = std::get<json::Array>(std::get<json::Object>(table->data).at("cases").data);
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(cases.empty());
    for (const auto& entry : cases) {
        const auto& fields = std::get<json::Object>(entry.data);
        const auto& path = std::get<std::string>(fields.at("path").data);
        SCOPED_TRACE(path);
        const auto sync_item = fields.find("sync_item");
        // Presence of the key decides, not its value: a `sync_item` of null overrides an `item`
        // that names something, and then no item is expected.
        const auto& expected = (sync_item != fields.end() ? sync_item->second : fields.at("item")).data;
        const auto item = changed_item(root, path);
        if (std::holds_alternative<json::Null>(expected)) {
            EXPECT_EQ(item, std::nullopt);
            continue;
        }
        const auto& want = std::get<json::Object>(expected);
        // Any kind other than "workstream" is compared as a patch.
        const auto kind =
            std::get<std::string>(want.at("kind").data) == "workstream" ? TrackedKind::Workstream : TrackedKind::Patch;
        const auto expected_path = status::base_directory(root, kind) / std::get<std::string>(want.at("name").data);
        // This must be an ASSERT because `item` is dereferenced below. The extra parentheses keep
        // the macro from splitting the braces at their comma.
        ASSERT_EQ(item, (SyncItem{kind, expected_path}));
        // Only some entries need to name a status file; its path in the table is relative to the
        // repository root.
        if (const auto status_file = want.find("status_file"); status_file != want.end()) {
            EXPECT_EQ(status::status_path(item->kind, item->path),
                      root / std::get<std::string>(status_file->second.data));
        }
    }
}

/// A real git history in the repository root.
class ChangedFilesTest : public SyncTest {
protected:
    // Returns git's output without its final newlines. A failure is recorded with EXPECT, since
    // ASSERT can't be used in a function that returns a value; the test then goes on, with an
    // empty string if git did not start.
    std::string git_ok(std::vector<std::string> arguments) const {
        auto result = git::run(root, std::move(arguments));
        EXPECT_TRUE(result && result->exit.succeeded()) << (result ? result->standard_error : "did not run");
        return result ? std::string(text_trimmed(result->standard_output)) : std::string();
    }
    // The result is a view into the argument, so `git_ok` copies it into a string before the
    // process result goes out of scope.
    static std::string_view text_trimmed(std::string_view text) {
        while (text.ends_with('\n')) text.remove_suffix(1);
        return text;
    }
    // The base set-up comes first, then any `.git` it left is replaced by an empty repository.
    // Name and email are set there because git refuses to commit without an identity, and `-b
    // main` makes the branch name independent of the machine's git settings.
    void SetUp() override {
        SyncTest::SetUp();
        std::filesystem::remove_all(root / ".git");
        git_ok({"init", "-q", "-b", "main"});
        git_ok({"config", "user.name", "Test"});
        git_ok({"config", "user.email", "test@example.com"});
    }
    // Changes the given files, commits everything in the work tree and returns the hash of the new
    // HEAD, which tests use as a push's `before`. With an empty list it commits what was written
    // beforehand; there must be something, since git fails on a commit without changes.
    std::string commit(const std::vector<std::string>& files) const {
        // Appended, so that front matter and configuration stay readable.
        for (const auto& file : files) dir.write("repo/" + file, slurp(root / file) + "\n# changed\n");
        git_ok({"add", "-A"});
        git_ok({"commit", "-q", "-m", "change"});
        return git_ok({"rev-parse", "HEAD"});
    }
    // An error is folded into a list of one "error: ..." entry, so that one comparison covers both
    // outcomes.
    Paths changed() const {
        auto paths = changed_workflow_files(root);
        if (!paths) return {"error: " + paths.error().message};
        return *paths;
    }
};

TEST_F(ChangedFilesTest, ComparesWithTheCommitBeforeHeadOrThePushBase) {
    // A first commit has no parent to compare with: all of its files changed.
    const auto first = commit({"workflow/github.yml", "workflow/patches/0001-a.md", "README.md"});
    // `README.md` was in the commit too, but it lies outside `workflow/`.
    EXPECT_EQ(changed(), (Paths{"workflow/github.yml", "workflow/patches/0001-a.md"}));
    commit({"workflow/workstreams/001-x/spec.md"});
    commit({"workflow/patches/0002-b.md"});
    EXPECT_EQ(changed(), (Paths{"workflow/patches/0002-b.md"}));

    const auto payload = dir.path() / "event.json";
    // The variable is set before the file exists, which gives the first check below; the loop then
    // rewrites that same file for each case.
    ScopedEnv event_path{"GITHUB_EVENT_PATH", payload.string()};
    EXPECT_EQ(changed(), (Paths{"workflow/patches/0002-b.md"})) << "a payload file that does not exist is no payload";
    // With `first` as base the diff spans both later commits, so the spec and the second patch are
    // listed, in path order. Every other payload that parses falls back to HEAD against its
    // parent, which is `0002-b.md` alone. Only text that is not JSON is an error.
    const std::vector<std::pair<std::string, Paths>> cases = {
        {R"({"before": ")" + first + R"("})", {"workflow/patches/0002-b.md", "workflow/workstreams/001-x/spec.md"}},
        {R"({"before": "0000000000000000000000000000000000000000"})", {"workflow/patches/0002-b.md"}},
        {R"({"before": ""})", {"workflow/patches/0002-b.md"}},
        // No usable "before": git names the commit before HEAD.
        {R"({"ref": "refs/heads/main"})", {"workflow/patches/0002-b.md"}},
        {R"({"before": 7})", {"workflow/patches/0002-b.md"}},
        {"[1, 2]", {"workflow/patches/0002-b.md"}},
        // A base git does not know: the changes of HEAD alone.
        {R"({"before": "no-such-revision"})", {"workflow/patches/0002-b.md"}},
        // Nor can a base that would read as an option be one.
        {R"({"before": "--output=/dev/null"})", {"workflow/patches/0002-b.md"}},
        {"{not json", {"error: Failed to parse GitHub event payload"}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        dir.write("event.json", text);
        EXPECT_EQ(changed(), expected);
    }
}

TEST_F(ChangedFilesTest, NamesThatGitWouldQuoteArriveAsTheyAre) {
    // Gives the next commit a parent. Without one, all files in the repository would count as
    // changed, not just the three written below.
    commit({});
    dir.write("repo/workflow/workstreams/002-caf\xc3\xa9/STATUS.md", "x\n");
    dir.write("repo/workflow/patches/say \"hi\".md", "x\n");
    dir.write("repo/workflow/patches/tab\there.md", "x\n");
    commit({});
    // By default git prints such names in quotes, with the tab as `\t` and the accented letter as
    // octal escapes. The raw bytes are expected here, since an escaped name would match no file on
    // disk.
    EXPECT_EQ(changed(), (Paths{"workflow/patches/say \"hi\".md", "workflow/patches/tab\there.md",
                                "workflow/workstreams/002-caf\xc3\xa9/STATUS.md"}));
}

TEST_F(ChangedFilesTest, AShallowCloneWithoutThePushBaseSyncsEveryLinkedItem) {
    full_workstream("001-a");
    full_workstream("002-b");
    patch("0001-x.md", commands::testing::status_text("open", "x", "2024-01-02"));
    // The base is taken before the first syncs, so the two commits that follow lie between it and
    // HEAD.
    const auto before = commit({});
    ASSERT_EQ(lines(sync_target("001-a")), (std::vector<std::string>{"Synced workstream: 001-a -> #1"}));
    ASSERT_EQ(lines(sync_target("0001-x")), (std::vector<std::string>{"Synced patch: 0001-x -> #6"}));
    commit({"workflow/workstreams/001-a/STATUS.md", "workflow/patches/0001-x.md"});
    commit({"workflow/workstreams/002-b/plan.md"});

    // What a CI checkout of one commit holds: HEAD, without its parents.
    const auto clone = dir.path() / "clone";
    git_ok({"clone", "-q", "--depth", "1", "file://" + root.string(), clone.string()});
    dir.write("event.json", R"({"before": ")" + before + R"("})");
    ScopedEnv event_path{"GITHUB_EVENT_PATH", (dir.path() / "event.json").string()};
    // Forgets the calls of the two syncs above, so that the counts cover the `--changed` run
    // alone.
    gh.clear_calls();
    // HEAD itself touched only `002-b`, yet `001-a` and `0001-x` are synced as well: with neither
    // base nor parent in the clone, all files of HEAD count as changed. `002-b` was never synced
    // and has no issue, so it is skipped, not created.
    EXPECT_EQ(lines(sync({.changed = true}), "tvw", clone), (std::vector<std::string>{"Synced workstream: 001-a -> #1",
                                                 "Skipped unlinked workstream in --changed mode: 002-b",
                                                 "Synced patch: 0001-x -> #6"}));
    // The six updates are the five issues of workstream `001-a`, numbers 1 to 5, and issue 6 of
    // the patch.
    EXPECT_EQ(counts(), (CallCounts{.creations = 0, .updates = 6, .listings = 4, .links = 0}));
}

TEST_F(ChangedFilesTest, APushBaseThatReadsAsAnOptionNeverReachesGit) {
    commit({"workflow/patches/0001-a.md"});
    commit({"workflow/patches/0002-b.md"});
    const auto written = dir.path() / "written-by-git";
    // Given to `git diff` as an argument, this text would make git write the diff to the named
    // file, so the file's absence below shows that it was not passed on as an option.
    dir.write("event.json", R"({"before": "--output=)" + written.string() + R"("})");
    ScopedEnv event_path{"GITHUB_EVENT_PATH", (dir.path() / "event.json").string()};
    EXPECT_EQ(changed(), (Paths{"workflow/patches/0002-b.md"}));
    EXPECT_FALSE(std::filesystem::exists(written));
}

TEST_F(ChangedFilesTest, AnUnreadablePayloadOrHistoryFails) {
    // A folder exists but cannot be read as a file. That is an error, unlike a missing payload
    // file, which counts as no payload.
    dir.mkdir("event-folder");
    ScopedEnv event_path{"GITHUB_EVENT_PATH", (dir.path() / "event-folder").string()};
    EXPECT_EQ(changed(), (Paths{"error: Failed to read " + (dir.path() / "event-folder").string()}));
    ScopedEnv no_event{"GITHUB_EVENT_PATH", std::nullopt};
    // No commit at all: both git runs fail and the diff's complaint is shown.
    auto result = changed();
    ASSERT_EQ(result.size(), 1u);
    // Only the start is compared, because the text after `fatal: ` is git's own and may differ
    // between its versions.
    EXPECT_TRUE(result[0].starts_with("error: Failed to determine changed workflow files: fatal: ")) << result[0];
}

TEST_F(ChangedFilesTest, AGitThatCannotRunNamesItsStep) {
    commit({"workflow/patches/0001-a.md"});
    // The commit above must come first, as `git_ok` needs git on the `PATH` too.
    ScopedEnv no_git{"PATH", ""};
    EXPECT_EQ(changed(), (Paths{"error: Failed to run git diff from " + root.string()}));
    // A payload without `before` sends the code to look up the commit before HEAD first, so a
    // different step fails and is named.
    dir.write("event.json", R"({"after": "abc"})");
    ScopedEnv event_path{"GITHUB_EVENT_PATH", (dir.path() / "event.json").string()};
    EXPECT_EQ(changed(), (Paths{"error: Failed to inspect git history in " + root.string()}));
}

TEST_F(ChangedFilesTest, TheChangedScopeSyncsOnlyLinkedItemsOfTheLatestPush) {
    full_workstream("001-a");
    full_workstream("002-b");
    patch("0001-x.md", commands::testing::status_text("open", "x", "2024-01-02"));
    commit({});
    ASSERT_EQ(lines(sync_target("001-a")), (std::vector<std::string>{"Synced workstream: 001-a -> #1"}));
    // One commit touches a linked workstream, an unlinked one, an unlinked patch and a decision.
    // The decision belongs to no item and leaves no line in the output.
    commit({"workflow/workstreams/001-a/ux.md", "workflow/workstreams/002-b/plan.md", "workflow/patches/0001-x.md",
            "workflow/decisions/0001-d.md"});
    gh.clear_calls();
    EXPECT_EQ(lines(sync({.changed = true})),
              (std::vector<std::string>{"Synced workstream: 001-a -> #1",
                                        "Skipped unlinked workstream in --changed mode: 002-b",
                                        "Skipped unlinked patch in --changed mode: 0001-x"}));
    // All five issues of `001-a` are updated although only its `ux.md` was named in the commit,
    // and no issue is created for the two unlinked items.
    EXPECT_EQ(counts(), (CallCounts{.creations = 0, .updates = 5, .listings = 4, .links = 0}));
    // Both paths lie under `workflow/` but belong to no workstream or patch, so the scope ends up
    // empty, and that is reported as a message.
    commit({"workflow/github.yml", "workflow/decisions/0002-e.md"});
    EXPECT_EQ(lines(sync({.changed = true})),
              (std::vector<std::string>{"No tracked items matched the requested GitHub sync scope."}));
}

}  // namespace
}  // namespace tavrin_workflow::github::testing
