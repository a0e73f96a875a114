/*
 * Exercises the creation of a workflow tree, its numbered workstreams and patches, and the
 * template filling beneath them, against real files in a temporary directory. Each test builds on
 * the Scaffold fixture, puts the tree in some starting state, calls a create function, then checks
 * both the returned value and what is on disk. Successful creations return a path relative to the
 * root, while error messages carry the full path, so the two are compared differently. Files that
 * carry front matter are also read back through StatusFile, which ties the templates to the
 * parser. The parameterised suites pair a case struct with a fixture deriving from Scaffold.
 */
#include "scaffold/scaffold.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "scaffold/templates.h"
#include "status/status_file.h"
#include "support/at_once.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::scaffold {
namespace {

namespace fs = std::filesystem;
using status::StatusFile;
using testing::FileSizeLimit;
using testing::slurp;
using testing::TempDir;

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again and the loop ends. The searched text must not be empty, because an empty one
// matches at every position.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Without a newline, find gives npos and substr returns the whole text.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Repeats the summary sentence of the templates word for word, so a change of that wording there
// has to be made here too.
std::string ready(std::string_view title) { return std::string(title) + " is active and ready for implementation."; }

class Scaffold : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test and each parameter, so no test sees the
    // files of another.
    TempDir root;
    const std::string today = status::today_string();

    // Builds the full path as error messages print it. Returned paths are relative to the root and
    // are compared without this helper.
    std::string shown(const fs::path& relative) const { return (root / relative).string(); }
};

// ---- init_repository ----

TEST_F(Scaffold, InitCreatesTheTreeOnceAndNeverRewritesTheReadme) {
    // The result has two layers: converting it to bool tells whether the call succeeded, and the
    // value inside tells whether anything had to be created. Both need their own check, since a
    // successful run may well hold false.
    auto created = init_repository(root.path());
    ASSERT_TRUE(created) << created.error().message;
    EXPECT_TRUE(*created);
    for (const char* directory : {"workflow/decisions", "workflow/workstreams", "workflow/patches"}) {
        EXPECT_TRUE(fs::is_directory(root / directory)) << directory;
    }
    EXPECT_EQ(slurp(root / "workflow/decisions/README.md"), REPOSITORY_DECISIONS_README);

    // Text that differs from the template makes a rewrite visible; with the original content a
    // second write would go unnoticed.
    root.write("workflow/decisions/README.md", "# Our decisions\n");
    created = init_repository(root.path());
    ASSERT_TRUE(created) << created.error().message;
    EXPECT_FALSE(*created);
    EXPECT_EQ(slurp(root / "workflow/decisions/README.md"), "# Our decisions\n");
}

// The damage is applied to a tree that has already been initialised. The created flag is the value
// expected from the second initialisation, and an empty readme means that its content is not
// checked.
struct RepairCase {
    const char* name;
    std::function<void(const TempDir&)> damage;
    bool created;
    std::string readme;
};

// Names the case in the test log instead of dumping its bytes.
void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.name; }

class InitRepair : public Scaffold, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(InitRepair, RestoresWhatIsMissing) {
    ASSERT_TRUE(init_repository(root.path()));
    // Marks the README, so that afterwards "edited" proves the file was kept and the template text
    // proves it was made anew.
    root.write("workflow/decisions/README.md", "edited\n");
    GetParam().damage(root);

    const auto created = init_repository(root.path());
    ASSERT_TRUE(created) << created.error().message;
    EXPECT_EQ(*created, GetParam().created);
    EXPECT_TRUE(fs::is_directory(root / "workflow/patches"));
    EXPECT_TRUE(fs::is_directory(root / "workflow/workstreams"));
    // In the case where a directory stands in the README's place there is no text to read, so the
    // comparison is skipped.
    if (!GetParam().readme.empty()) {
        EXPECT_EQ(slurp(root / "workflow/decisions/README.md"), GetParam().readme);
    }
}

// Removing the patches folder works only because initialisation leaves it empty: fs::remove throws
// on a directory that has content.
INSTANTIATE_TEST_SUITE_P(
    Scaffold, InitRepair,
    ::testing::Values(
        RepairCase{"patches_deleted", [](const TempDir& r) { fs::remove(r / "workflow/patches"); }, true, "edited\n"},
        RepairCase{"readme_deleted", [](const TempDir& r) { fs::remove(r / "workflow/decisions/README.md"); }, true,
                   std::string(REPOSITORY_DECISIONS_README)},
        // A directory in the README's place counts as existing and is left alone.
        RepairCase{"readme_is_a_directory",
                   [](const TempDir& r) {
                       fs::remove(r / "workflow/decisions/README.md");
                       r.mkdir("workflow/decisions/README.md");
                   },
                   false, ""},
        RepairCase{"nothing_missing", [](const TempDir&) {}, false, "edited\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected message is the prefix followed by the full form of failing_path. The directories
// listed last are those that must exist after the failure, which shows how far the call got, as
// nothing is rolled back.
struct InitFailureCase {
    const char* name;
    std::function<void(const TempDir&)> setup;
    const char* failing_path;
    const char* prefix;
    std::vector<const char*> directories_after;
};

// Names the case in the test log instead of dumping its bytes.
void PrintTo(const InitFailureCase& c, std::ostream* out) { *out << c.name; }

class InitFailure : public Scaffold, public ::testing::WithParamInterface<InitFailureCase> {};

TEST_P(InitFailure, NamesTheFailingStepAndKeepsWhatWasMade) {
    GetParam().setup(root);
    const auto created = init_repository(root.path());
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().message, GetParam().prefix + shown(GetParam().failing_path));
    EXPECT_NE(created.error().cause, nullptr);
    for (const char* directory : GetParam().directories_after) {
        EXPECT_TRUE(fs::is_directory(root / directory)) << directory;
    }
}

// Together the cases pin the order of the steps. A file at workflow/workstreams stops the call
// after workflow/decisions was made, and a README that cannot be written stops it when all three
// directories exist. Reordering the steps changes which path is named and which directories
// remain.
INSTANTIATE_TEST_SUITE_P(
    Scaffold, InitFailure,
    ::testing::Values(
        InitFailureCase{"workflow_is_a_file", [](const TempDir& r) { r.write("workflow", ""); }, "workflow/decisions",
                        "Failed to create ", {}},
        InitFailureCase{"workstreams_is_a_file", [](const TempDir& r) { r.write("workflow/workstreams", ""); },
                        "workflow/workstreams", "Failed to create ", {"workflow/decisions"}},
        InitFailureCase{"readme_links_into_nowhere",
                        [](const TempDir& r) {
                            r.mkdir("workflow/decisions");
                            // The link's target lies in a folder that does not exist, so opening
                            // the link for writing cannot create the file.
                            fs::create_symlink(r / "missing/README.md", r / "workflow/decisions/README.md");
                        },
                        "workflow/decisions/README.md", "Failed to write ",
                        {"workflow/decisions", "workflow/workstreams", "workflow/patches"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- create_workstream ----

TEST_F(Scaffold, WorkstreamGetsTheNextIdAndSixFilledDocuments) {
    // Two numbered folders are enough to make 003 the next id.
    root.mkdir("workflow/workstreams/001-a");
    root.mkdir("workflow/workstreams/002-b");

    const auto relative = create_workstream(root.path(), "User Auth");
    ASSERT_TRUE(relative) << relative.error().message;
    EXPECT_EQ(*relative, fs::path("workflow/workstreams/003-user-auth"));

    const fs::path folder = root / *relative;
    // The whole file is compared, so the position of each delimiter and blank line counts, not
    // just the filled values.
    EXPECT_EQ(slurp(folder / "STATUS.md"),
              "---\n"
              "status: open\n"
              "summary: User Auth is active and ready for implementation.\n"
              "updated: " + today + "\n"
              "---\n"
              "\n"
              "# Status\n"
              "\n"
              "This workstream is active. Keep this file current so CLI workflows and future\n"
              "Corvel views can understand the current state of the work and any linked PRs.\n");
    EXPECT_EQ(first_line(slurp(folder / "spec.md")), "# Feature Spec: User Auth");
    EXPECT_EQ(first_line(slurp(folder / "ux.md")), "# UX Spec: User Auth");
    EXPECT_EQ(first_line(slurp(folder / "plan.md")), "# Plan: User Auth");
    EXPECT_EQ(first_line(slurp(folder / "tasks.md")), "# Tasks: User Auth");
    EXPECT_EQ(slurp(folder / "decisions/README.md"),
              "# Workstream Decisions\n\n"
              "This folder is for decisions local to `User Auth`.\n\n"
              "Promote decisions to `workflow/decisions/` when they become durable across future workstreams.\n");
    // Replacing the title alone must give the full file, so the UX template may hold no other
    // placeholder that gets filled.
    EXPECT_EQ(slurp(folder / "ux.md"), replaced(std::string(WORKSTREAM_UX), "{{WORKSTREAM_TITLE}}", "User Auth"));
}

TEST_F(Scaffold, WorkstreamIdsStartAtOneAndGrowPastThreeDigits) {
    auto first = create_workstream(root.path(), "first");
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(*first, fs::path("workflow/workstreams/001-first"));

    // With only 001 and 999 present, counting folders would give 3. The expected 1000 shows that
    // the next id is the highest number plus one, and that three digits are a minimum width, not a
    // limit.
    root.mkdir("workflow/workstreams/999-last");
    const auto next = create_workstream(root.path(), "next one");
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(*next, fs::path("workflow/workstreams/1000-next-one"));
    EXPECT_TRUE(fs::is_regular_file(root / *next / "decisions/README.md"));
}

// The title goes into the template before the date is filled in, so a date placeholder inside the
// title is replaced as well. The folder name comes from the name as typed: "review {{TODAY}}"
// loses its braces and becomes "review-today", with no date in it.
TEST_F(Scaffold, ATitleHoldingTheDatePlaceholderGetsTodaysDateInEveryDocument) {
    const auto relative = create_workstream(root.path(), "review {{TODAY}}");
    ASSERT_TRUE(relative) << relative.error().message;
    EXPECT_EQ(*relative, fs::path("workflow/workstreams/001-review-today"));
    for (const char* document : {"STATUS.md", "spec.md", "ux.md", "plan.md", "tasks.md", "decisions/README.md"}) {
        const std::string text = slurp(root / *relative / document);
        EXPECT_NE(text.find("Review " + today), std::string::npos) << document;
        EXPECT_EQ(text.find("{{TODAY}}"), std::string::npos) << document;
    }

    // Patches go through the same order of filling, here with the placeholder as the first word of
    // the title.
    const auto patch = create_patch(root.path(), "{{TODAY}} report");
    ASSERT_TRUE(patch) << patch.error().message;
    const std::string text = slurp(root / *patch);
    EXPECT_NE(text.find("# Patch: " + today + " Report\n"), std::string::npos) << text;
    EXPECT_NE(text.find("updated: " + today + "\n"), std::string::npos) << text;
}

TEST_F(Scaffold, ExistingWorkstreamFolderIsRefusedUntouched) {
    root.mkdir("workflow/workstreams/001-a");
    root.mkdir("elsewhere");
    // Links are not counted for the id but do occupy the name.
    fs::create_directory_symlink(root / "elsewhere", root / "workflow/workstreams/002-user-auth");

    // Only 001-a counts, so the next id is 002 and the new folder would be called 002-user-auth,
    // which is exactly the name the link holds.
    const auto relative = create_workstream(root.path(), "User Auth");
    ASSERT_FALSE(relative);
    EXPECT_EQ(relative.error().message, "Workstream already exists: " + shown("workflow/workstreams/002-user-auth"));
    // Anything written through the link would land in this folder.
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

// A regular file where the folder of workstreams belongs already fails while the existing ids are
// being read, so the message speaks of reading and names that folder instead of a new workstream.
TEST_F(Scaffold, WorkstreamListingFailurePassesUpUnchanged) {
    root.write("workflow/workstreams", "not a directory");
    const auto relative = create_workstream(root.path(), "x");
    ASSERT_FALSE(relative);
    EXPECT_EQ(relative.error().message, "Failed to read " + shown("workflow/workstreams"));
}

// Here the file sits one level higher, so workflow/workstreams does not exist at all. That is
// treated as an empty listing and gives id 001; the failure comes only when the folder is made.
TEST_F(Scaffold, WorkstreamFolderThatCannotBeMadeIsNamedNotItsDecisionsFolder) {
    root.write("workflow", "not a directory");
    const auto relative = create_workstream(root.path(), "x");
    ASSERT_FALSE(relative);
    EXPECT_EQ(relative.error().message, "Failed to create " + shown("workflow/workstreams/001-x"));
    EXPECT_NE(relative.error().cause, nullptr);
}

// The limit ends with the inner block, so the second creation writes freely. The test depends on
// template sizes: the filled spec.md has to fit within the limit and ux.md must exceed it. It also
// fixes the writing order, since the files checked as absent come after ux.md.
TEST_F(Scaffold, HalfMadeWorkstreamStaysAndCountsForTheNextId) {
    {
        // Room for STATUS.md and spec.md, not for ux.md.
        FileSizeLimit limit(1000);
        const auto relative = create_workstream(root.path(), "x");
        ASSERT_FALSE(relative);
        EXPECT_EQ(relative.error().message, "Failed to write " + shown("workflow/workstreams/001-x/ux.md"));
    }
    const fs::path half = root / "workflow/workstreams/001-x";
    EXPECT_EQ(first_line(slurp(half / "STATUS.md")), "---");
    EXPECT_EQ(slurp(half / "spec.md"), replaced(std::string(WORKSTREAM_SPEC), "{{WORKSTREAM_TITLE}}", "X"));
    EXPECT_FALSE(fs::exists(half / "plan.md"));
    EXPECT_FALSE(fs::exists(half / "tasks.md"));
    EXPECT_FALSE(fs::exists(half / "decisions/README.md"));

    // The unfinished folder keeps its number, so the same name gets 002 instead of colliding with
    // 001-x or being merged into it.
    const auto again = create_workstream(root.path(), "x");
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(*again, fs::path("workflow/workstreams/002-x"));
    EXPECT_TRUE(fs::exists(half / "STATUS.md"));
}

TEST_F(Scaffold, AFullDiskLeavesNoEmptyDocument) {
    // Too little room for any document: the first write fails.
    FileSizeLimit full_disk(100);
    const auto workstream = create_workstream(root.path(), "x");
    ASSERT_FALSE(workstream);
    EXPECT_EQ(workstream.error().message, "Failed to write " + shown("workflow/workstreams/001-x/STATUS.md"));
    // Folders are made before the first document is written, so they survive although STATUS.md
    // does not.
    EXPECT_TRUE(fs::is_directory(root / "workflow/workstreams/001-x/decisions"));
    EXPECT_FALSE(fs::exists(root / "workflow/workstreams/001-x/STATUS.md"));

    const auto patch = create_patch(root.path(), "y");
    ASSERT_FALSE(patch);
    EXPECT_EQ(patch.error().message, "Failed to write " + shown("workflow/patches/0001-y.md"));
    // The folder was made and remains, but the patch that failed to write has left no file behind.
    EXPECT_TRUE(fs::is_empty(root / "workflow/patches"));
}

// Each run reports the item it made; no two may share an id or an item.
TEST_F(Scaffold, RunsAtTheSameTimeEachMakeTheirOwnItem) {
    // Even runs make workstreams and odd runs make patches, six of each, so both kinds compete for
    // ids at once.
    constexpr int runs = 12;
    // Each run hands over its result in a file named after its own number, so the runs need no
    // shared memory to report.
    const fs::path reports = root.mkdir("reports");
    const auto report = [&](int run, const Result<fs::path>& made) {
        if (!made) return false;
        root.write(reports / std::to_string(run), made->string());
        return true;
    };
    ASSERT_TRUE(testing::run_at_once(runs, [&](int run) {
        return report(run, run % 2 == 0 ? create_workstream(root.path(), "same name")
                                        : create_patch(root.path(), "same name"));
    }));

    // Equal reports collapse in a set, so two runs that claimed the same item would leave fewer
    // than the twelve expected entries.
    std::set<std::string> made;
    for (int run = 0; run < runs; ++run) made.insert(slurp(reports / std::to_string(run)));
    std::set<std::string> expected;
    // The zeros are put in front by hand, which is right only for one-digit ids: runs / 2 must not
    // exceed 9.
    for (int id = 1; id <= runs / 2; ++id) {
        expected.insert("workflow/workstreams/00" + std::to_string(id) + "-same-name");
        expected.insert("workflow/patches/000" + std::to_string(id) + "-same-name.md");
    }
    EXPECT_EQ(made, expected);
    for (const auto& item : made) {
        // A patch carries its front matter in its own file, a workstream in its STATUS.md. Reading
        // it back shows that the winning run also finished the file.
        const fs::path status = fs::path(item).extension() == ".md" ? root / item : root / item / "STATUS.md";
        EXPECT_TRUE(StatusFile::read(status)) << item;
    }
}

// ---- create_patch ----

TEST_F(Scaffold, PatchGetsTheNextFourDigitIdAndTheFilledTemplate) {
    // An empty file is enough, because the id is taken from the file name and not from the
    // content.
    root.write("workflow/patches/0001-first.md", "");

    const auto relative = create_patch(root.path(), "fix login");
    ASSERT_TRUE(relative) << relative.error().message;
    EXPECT_EQ(*relative, fs::path("workflow/patches/0002-fix-login.md"));
    const std::string text = slurp(root / *relative);
    const std::string head = "---\n"
                             "status: open\n"
                             "summary: Fix Login is active and ready for implementation.\n"
                             "updated: " + today + "\n"
                             "---\n"
                             "\n"
                             "# Patch: Fix Login\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The title is replaced before the date, the same order as in the code under test.
    EXPECT_EQ(text, replaced(replaced(std::string(PATCH), "{{PATCH_TITLE}}", "Fix Login"), "{{TODAY}}", today));
}

TEST_F(Scaffold, PatchDirectoryIsMadeFirst) {
    const auto relative = create_patch(root.path(), "first");
    ASSERT_TRUE(relative) << relative.error().message;
    EXPECT_EQ(*relative, fs::path("workflow/patches/0001-first.md"));
}

// The link is not counted, so the next id is 0002 and the new patch would take the link's own
// name. Its target exists and must keep its content.
TEST_F(Scaffold, ExistingPatchFileIsRefusedUntouched) {
    root.write("workflow/patches/0001-first.md", "");
    root.write("elsewhere.md", "mine\n");
    fs::create_symlink(root / "elsewhere.md", root / "workflow/patches/0002-fix-login.md");

    const auto relative = create_patch(root.path(), "fix login");
    ASSERT_FALSE(relative);
    EXPECT_EQ(relative.error().message, "Patch already exists: " + shown("workflow/patches/0002-fix-login.md"));
    EXPECT_EQ(slurp(root / "elsewhere.md"), "mine\n");
}

TEST_F(Scaffold, PatchFailuresNameTheirStep) {
    {
        // This case needs its own directory, since a file at "workflow" in the shared root would
        // block the patches folder that the next case sets up.
        TempDir other;
        other.write("workflow", "not a directory");
        const auto relative = create_patch(other.path(), "x");
        ASSERT_FALSE(relative);
        EXPECT_EQ(relative.error().message, "Failed to create " + (other / "workflow/patches").string());
    }
    {
        root.write("workflow/patches/0001-first.md", "");
        // A link to a missing target does not count as an existing patch, unlike one whose target
        // is there. The call therefore gets as far as writing and fails in that step.
        fs::create_symlink(root / "missing/target.md", root / "workflow/patches/0002-fix-login.md");
        const auto relative = create_patch(root.path(), "fix login");
        ASSERT_FALSE(relative);
        EXPECT_EQ(relative.error().message, "Failed to write " + shown("workflow/patches/0002-fix-login.md"));
        EXPECT_NE(relative.error().cause, nullptr);
    }
}

// ---- names without a slug ----

struct CreateFunction {
    const char* name;
    Result<fs::path> (*create)(const fs::path&, std::string_view);
};

// Names the case in the test log instead of dumping its bytes.
void PrintTo(const CreateFunction& c, std::ostream* out) { *out << c.name; }

class NameWithoutSlug : public Scaffold,
                        public ::testing::WithParamInterface<std::tuple<CreateFunction, std::string_view>> {};

// A missing cause marks an error found by checking the name, not one passed up from the file
// system. The root must still be empty, so the check has to come before any folder is made.
TEST_P(NameWithoutSlug, IsRefusedBeforeAnythingIsTouched) {
    const auto& [function, name] = GetParam();
    const auto relative = function.create(root.path(), name);
    ASSERT_FALSE(relative);
    EXPECT_EQ(relative.error().message, "Name must contain at least one letter or digit.");
    EXPECT_EQ(relative.error().cause, nullptr);
    EXPECT_TRUE(fs::is_empty(root.path()));
}

// Combine gives two functions times three names, six cases. "日本" is among them because letters
// outside ASCII add nothing to the slug. The names hold characters that GoogleTest does not allow
// in test names, so the index is appended to tell the cases apart.
INSTANTIATE_TEST_SUITE_P(Scaffold, NameWithoutSlug,
                         ::testing::Combine(::testing::Values(CreateFunction{"workstream", &create_workstream},
                                                              CreateFunction{"patch", &create_patch}),
                                            ::testing::Values("日本", "---", "")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::to_string(info.index);
                         });

// ---- front matter of created files ----

struct TitleCase {
    const char* name;
    const char* title;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

class CreatedFrontMatter : public Scaffold, public ::testing::WithParamInterface<TitleCase> {};

// Most of these titles would break a plain summary line or change its value.
TEST_P(CreatedFrontMatter, ReadsBackWithTheTitleInTheSummary) {
    const std::string name = GetParam().name;
    const std::string title = GetParam().title;

    const auto workstream = create_workstream(root.path(), name);
    ASSERT_TRUE(workstream) << workstream.error().message;
    const auto patch = create_patch(root.path(), name);
    ASSERT_TRUE(patch) << patch.error().message;

    for (const fs::path& file : {root / *workstream / "STATUS.md", root / *patch}) {
        const auto read = StatusFile::read(file);
        ASSERT_TRUE(read) << file << ": " << read.error().message;
        EXPECT_EQ(read->status, "open");
        // The parsed value is compared, not the raw line, so any quoting must have been undone by
        // the reader.
        EXPECT_EQ(read->summary, ready(title));
        EXPECT_EQ(read->updated, today);
        // A title such as "Fix: login" must not be taken for a further key, which would show up
        // here.
        EXPECT_EQ(read->extra.size(), 0u);
        EXPECT_FALSE(read->prs);
    }
    // Headings are not front matter and must show the title bare, without quotes or escapes.
    EXPECT_EQ(first_line(slurp(root / *workstream / "spec.md")), "# Feature Spec: " + title);
    EXPECT_NE(slurp(root / *patch).find("\n# Patch: " + title + "\n"), std::string::npos);
}

// Capitalisation changes only the first character of a word, and only if it is a letter: "[x] box"
// becomes "[x] Box", while "2fa" and "#tag" stay as they are. "über" becomes "Über", so it reaches
// beyond ASCII.
INSTANTIATE_TEST_SUITE_P(
    Scaffold, CreatedFrontMatter,
    ::testing::Values(TitleCase{"User Auth", "User Auth"}, TitleCase{"Fix: login", "Fix: Login"},
                      TitleCase{"a #tag", "A #tag"}, TitleCase{"*star", "*star"}, TitleCase{"&anchor", "&anchor"},
                      TitleCase{"!tag", "!tag"}, TitleCase{"[x] box", "[x] Box"}, TitleCase{"{x} brace", "{x} Brace"},
                      TitleCase{"|pipe", "|pipe"}, TitleCase{">fold", ">fold"}, TitleCase{"%percent", "%percent"},
                      TitleCase{"@at", "@at"}, TitleCase{"`tick", "`tick"}, TitleCase{"'single", "'single"},
                      TitleCase{"\"double", "\"double"}, TitleCase{"?query", "?query"}, TitleCase{"null", "Null"},
                      TitleCase{"2fa setup", "2fa Setup"}, TitleCase{"über uns", "Über Uns"}));

TEST_F(Scaffold, OnlyTheSummaryLineIsQuoted) {
    const auto patch = create_patch(root.path(), "Fix: login");
    ASSERT_TRUE(patch) << patch.error().message;
    const std::string plain = replaced(replaced(std::string(PATCH), "{{PATCH_TITLE}}", "Fix: Login"), "{{TODAY}}", today);
    const std::string text = slurp(root / *patch);

    const std::string plain_summary = "summary: " + ready("Fix: Login") + "\n";
    // The offset is found in the unquoted text but used in the real file too. That works because
    // everything ahead of the summary line is the same in both.
    const std::size_t at = plain.find(plain_summary);
    ASSERT_NE(at, std::string::npos);
    // Quoting changes the length of the line, so its end is looked up in the real file instead of
    // being computed from the plain one.
    const std::size_t end = text.find('\n', at);
    const std::string summary = text.substr(at, end + 1 - at);
    EXPECT_NE(summary, plain_summary);
    EXPECT_TRUE(summary.starts_with("summary: ")) << summary;
    // With the summary line cut out of both texts, the rest must match byte for byte.
    EXPECT_EQ(text.substr(0, at) + text.substr(end + 1), plain.substr(0, at) + plain.substr(at + plain_summary.size()));
}

class WrittenBack : public Scaffold, public ::testing::WithParamInterface<const char*> {};

// The writer puts one empty line before the closing delimiter; the templates
// have none. Nothing else may differ.
TEST_P(WrittenBack, GainsOnlyAnEmptyLineBeforeTheClosingDelimiter) {
    const auto workstream = create_workstream(root.path(), GetParam());
    ASSERT_TRUE(workstream) << workstream.error().message;
    const auto patch = create_patch(root.path(), GetParam());
    ASSERT_TRUE(patch) << patch.error().message;

    for (const fs::path& file : {root / *workstream / "STATUS.md", root / *patch}) {
        const std::string created = slurp(file);
        const auto read = StatusFile::read(file);
        ASSERT_TRUE(read) << read.error().message;
        ASSERT_TRUE(StatusFile::write(*read, root.path(), file));

        std::string expected = created;
        // Starting at 3 skips the dashes of the opening delimiter. The match begins at the newline
        // that ends the last front matter line, so inserting one more there turns "...\n---\n"
        // into "...\n\n---\n".
        const std::size_t closing = expected.find("\n---\n", 3);
        ASSERT_NE(closing, std::string::npos);
        expected.insert(closing, "\n");
        EXPECT_EQ(slurp(file), expected) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Scaffold, WrittenBack, ::testing::Values("User Auth", "Fix: login", "a #tag"));

// ---- write_template ----

struct FillCase {
    const char* name;
    std::string_view text;
    Placeholders pairs;
    std::string expected;
};

// Names the case in the test log instead of dumping its bytes.
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

// The order of the pairs matters, because they are applied one after another: A, B, the third,
// then D. The third key can be swapped so that a case can search for something other than a braced
// placeholder.
Placeholders pairs(std::string a, std::string b = "", std::string_view third = "{{C}}") {
    return {{{"{{A}}", std::move(a)}, {"{{B}}", std::move(b)}, {third, "c"}, {"{{D}}", "d"}}};
}

class Fill : public Scaffold, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, ReplacesEveryPlaceholderPairByPair) {
    const fs::path file = root / "out.md";
    ASSERT_TRUE(write_template(root.path(), file, GetParam().text, GetParam().pairs));
    EXPECT_EQ(slurp(file), GetParam().expected);
}

// Each pair makes one pass over the text left by the pair before it. For "{{A}}B}}" with A as
// "{{", the first pass yields "{{B}}", which the second turns into "b". In the other direction
// nothing happens: when B puts "{{A}}" into the text, the pass for A is already over and it stays.
// Within a pass, matches do not overlap, so "xxxxx" with "xx" replaced by "c" gives "ccx".
INSTANTIATE_TEST_SUITE_P(
    Scaffold, Fill,
    ::testing::Values(
        FillCase{"every_occurrence", "{{A}} and {{A}}\n{{D}}", pairs("a"), "a and a\nd"},
        FillCase{"own_value_not_searched_again", "{{A}}-{{A}}", pairs("{{A}}{{A}}"), "{{A}}{{A}}-{{A}}{{A}}"},
        FillCase{"later_placeholder_in_earlier_value_is_filled", "<{{A}}>", pairs("{{B}}{{D}}", "b"), "<bd>"},
        FillCase{"placeholder_made_across_a_value_is_filled_later", "{{A}}B}}", pairs("{{", "b"), "b"},
        FillCase{"earlier_placeholder_in_later_value_stays", "<{{B}}>", pairs("a", "{{A}}"), "<{{A}}>"},
        FillCase{"left_to_right_without_overlap", "xxxxx", pairs("a", "b", "xx"), "ccx"},
        FillCase{"no_placeholders", "plain\n", pairs("a"), "plain\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scaffold, WriteTemplateReplacesAnExistingFileAndNamesAFailedOne) {
    // The old content is longer than the new, so a file that was not cut short would show a
    // leftover tail.
    const fs::path file = root.write("out.md", "a much longer old content\n");
    ASSERT_TRUE(write_template(root.path(), file, "new {{A}}\n", pairs("text")));
    EXPECT_EQ(slurp(file), "new text\n");

    // The parent folder does not exist and is not created by write_template, so callers have to
    // make it first.
    const fs::path nowhere = root / "missing/out.md";
    const auto written = write_template(root.path(), nowhere, "x", pairs("a"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "Failed to write " + nowhere.string());
    EXPECT_NE(written.error().cause, nullptr);
}

}  // namespace
}  // namespace tavrin_workflow::scaffold
