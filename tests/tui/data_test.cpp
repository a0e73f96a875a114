/*
 * Checks how tracked items are loaded from a workflow directory, how the text of their documents
 * is read, and how the preview title is put together. The load tests build a real tree in a
 * TempDir, run load_items on its root and compare the items, their order or the error. The
 * artifact tests skip the loader: they make an item by hand from a path and a kind, so a failure
 * there does not depend on front matter being parsed. Expected errors are mostly obtained by
 * reading the same file directly, which ties the two results together without fixing the wording
 * here.
 */
#include "tui/data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/files.h"
#include "status/status_file.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::tui {

// GoogleTest finds this by argument-dependent lookup when a comparison fails. That lookup does not
// see into the unnamed namespace, so the function has to stay outside it.
static void PrintTo(const TrackedItem& item, std::ostream* out) {
    // Copied into a vector so that PrintToString gets a standard container, whatever range prs()
    // returns.
    const std::vector<std::uint64_t> prs(item.prs().begin(), item.prs().end());
    *out << "{" << item.path() << ", " << item.display_name() << ", " << item.status() << ", " << item.summary()
         << ", " << item.updated() << ", " << ::testing::PrintToString(prs) << ", " << status::word(item.kind())
         << "}";
}

namespace {

using status::TrackedKind;
using testing::TempDir;
namespace fs = std::filesystem;

// `extra` is spliced in right before the closing fence, so it must consist of whole lines with
// their newline. "prs: []" without one would give "prs: []---" and leave the front matter
// unclosed.
std::string front_matter(std::string_view status, std::string_view extra = "") {
    return "---\nstatus: " + std::string(status) + "\nsummary: Something\nupdated: 2024-05-01\n" +
           std::string(extra) + "---\n\n# Body\n";
}

void add_workstream(const TempDir& dir, std::string_view name, std::string_view status = "open") {
    dir.write(fs::path("workflow/workstreams") / name / "STATUS.md", front_matter(status));
}

// A patch is a single file that carries its own front matter, so `file` includes the ".md" that
// the display name later drops.
void add_patch(const TempDir& dir, std::string_view file, std::string_view status = "open") {
    dir.write(fs::path("workflow/patches") / file, front_matter(status));
}

// Keeps the order of `items`, so comparing the result checks the sorting as well as which items
// were loaded.
std::vector<std::string> display_names(const std::vector<TrackedItem>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(std::string(item.display_name()));
    return names;
}

// Splits the path the way the loader's items are split: "p/0007-fix-typo.md" becomes the base "p"
// and the name "0007-fix-typo.md". Nothing is read from disk, so the path need not exist; the
// status and the empty fields are fillers.
TrackedItem item_at(const fs::path& path, TrackedKind kind) {
    return TrackedItem{SharedPath(path.parent_path()), path.filename().string(), "open", "", "", {}, kind};
}

// The front matter of the workstream also has an `owner` key, which must neither fail the load nor
// show up in the item.
TEST(LoadItems, CopiesTheLifecycleFieldsOfEachKind) {
    TempDir dir;
    dir.write("workflow/workstreams/001-auth/STATUS.md",
              "---\nstatus: completed\nsummary: Sign in\nupdated: 2024-01-02\nprs: [12, 7]\nowner: me\n---\n# Auth\n");
    dir.write("workflow/patches/0002-fix-typo.md", "---\nstatus: proposed\nsummary: Fix typo\nupdated: 2024-05-01\n---\n");
    auto items = load_items(dir.path()).value();
    // The patch comes first because "0002-fix-typo" sorts before "001-auth": they differ at the
    // third byte, '0' against '1'. The PR numbers stay in file order, 12 before 7.
    EXPECT_EQ(items, (std::vector<TrackedItem>{
                         {SharedPath(dir / "workflow/patches"), "0002-fix-typo.md", "proposed",
                          "Fix typo", "2024-05-01", {}, TrackedKind::Patch},
                         {SharedPath(dir / "workflow/workstreams"), "001-auth", "completed", "Sign in",
                          "2024-01-02", {12, 7}, TrackedKind::Workstream},
                     }));
}

TEST(LoadItems, AbsentAndEmptyPrListsBothLoadEmpty) {
    TempDir dir;
    add_patch(dir, "0001-absent.md");
    add_patch(dir, "0002-empty.md");
    // Replaces the file add_patch has just written, so the first patch has no `prs` line at all
    // and the second has an empty list.
    dir.write("workflow/patches/0002-empty.md", front_matter("open", "prs: []\n"));
    auto items = load_items(dir.path()).value();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].prs().empty());
    EXPECT_TRUE(items[1].prs().empty());
}

TEST(LoadItems, SkipsItemsWhoseStatusFileIsMissingOrDangling) {
    TempDir dir;
    add_workstream(dir, "001-kept");
    dir.mkdir("workflow/workstreams/002-no-status");
    dir.mkdir("workflow/workstreams/003-dangling");
    // The link itself is a directory entry, but its target is not created, so opening STATUS.md
    // fails as if it were absent. Such a folder is skipped and does not fail the load.
    fs::create_symlink(dir / "nowhere", dir / "workflow/workstreams/003-dangling/STATUS.md");
    EXPECT_EQ(display_names(load_items(dir.path()).value()), std::vector<std::string>{"001-kept"});
}

TEST(LoadItems, MissingPatchesDirectoryGivesNoPatches) {
    TempDir dir;
    add_workstream(dir, "001-a");
    EXPECT_EQ(display_names(load_items(dir.path()).value()), std::vector<std::string>{"001-a"});
    // Here even the workflow directory is absent, and the load still succeeds with an empty list.
    TempDir empty;
    EXPECT_TRUE(load_items(empty.path()).value().empty());
}

TEST(LoadItems, FirstBadStatusFileFailsTheWholeLoadUnchanged) {
    TempDir dir;
    add_workstream(dir, "001-a");
    // The loader takes README.md for a patch like the other files there, so its lack of front
    // matter is an error and the valid workstream is not returned either.
    dir.write("workflow/patches/README.md", "# Patches\n");
    auto result = load_items(dir.path());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Status file must start with frontmatter");

    TempDir other;
    add_patch(other, "0001-ok.md");
    // "done" is not an accepted status, so this file has well-formed front matter and fails on the
    // value.
    other.write("workflow/workstreams/001-bad/STATUS.md", front_matter("done"));
    auto bad = load_items(other.path());
    ASSERT_FALSE(bad);
    // Compares the whole error with that of a direct read, so load_items may not wrap or reword
    // it.
    EXPECT_EQ(bad.error(),
              status::StatusFile::read(other / "workflow/workstreams/001-bad/STATUS.md").error());
}

TEST(LoadItems, ManyItemsLoadAsOneByOneReadsAndTheFirstBrokenOneInListOrderDecides) {
    // Enough items of each kind that their files are read on several threads.
    constexpr int many = 5000;
    TempDir dir;
    // Padding to five digits makes byte order equal number order: "00999" sorts before "01000",
    // while "999" would sort after "1000".
    const auto numbered = [](int number) {
        char name[16];
        std::snprintf(name, sizeof name, "%05d", number);
        return std::string(name);
    };
    std::vector<TrackedItem> expected;
    for (int number = 1; number <= many; ++number) {
        const std::string name = numbered(number);
        // Every ninth folder gets no STATUS.md, so skipped entries are mixed in among the loaded
        // ones. Of 5000 folders 555 are skipped, which leaves 4445 workstreams and 5000 patches
        // expected.
        if (number % 9 == 0) {
            dir.mkdir("workflow/workstreams/w" + name);
        } else {
            // The status rotates through the first three values, so a result put in its
            // neighbour's place shows up as a wrong status.
            add_workstream(dir, "w" + name, status::STATUS_VALUES[number % 3]);
            expected.push_back({SharedPath(dir / "workflow/workstreams"), "w" + name,
                                std::string(status::STATUS_VALUES[number % 3]), "Something", "2024-05-01", {},
                                TrackedKind::Workstream});
        }
        add_patch(dir, "p" + name + ".md");
        expected.push_back({SharedPath(dir / "workflow/patches"), "p" + name + ".md", "open",
                            "Something", "2024-05-01", {}, TrackedKind::Patch});
    }
    // The loop adds workstreams and patches in turn, while the loader returns them by display
    // name, which puts the "p" names before the "w" names.
    std::ranges::stable_sort(expected, {}, &TrackedItem::display_name);
    EXPECT_EQ(load_items(dir.path()).value(), expected);

    // Workstreams are all read before any patch.
    const auto workstream = [&](int number) { return "workflow/workstreams/w" + numbered(number) + "/STATUS.md"; };
    const auto patch = [&](int number) { return "workflow/patches/p" + numbered(number) + ".md"; };
    dir.write(patch(1), "# Patch\n");
    dir.write(workstream(4000), front_matter("done"));
    // Three files are now broken. Patch 1 is first in display order and workstream 4000 was broken
    // earlier, yet 2049 must be the one reported, whichever thread fails first. Neither 2049 nor
    // 4000 is a multiple of nine, so both replace files that loaded before.
    dir.write(workstream(2049), "---\nstatus: [\n---\n");
    auto broken = load_items(dir.path());
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), status::StatusFile::read(dir / workstream(2049)).error());
}

TEST(LoadItems, DisplayOrderIsByNameBytesAcrossKinds) {
    struct Case {
        const char* what;
        std::vector<std::string> workstreams;
        std::vector<std::string> patches;
        std::vector<std::string> expected;
    };
    // In the last case the first differing bytes are 0xC3 and 'z' (0x7A). Compared as signed
    // chars, 0xC3 would be negative and sort first, so the expected order holds only for unsigned
    // bytes.
    const Case cases[] = {
        {"names interleave kinds", {"002-auth"}, {"0010-fix.md"}, {"0010-fix", "002-auth"}},
        {"name order, not id order", {"999-last", "1000-big"}, {}, {"1000-big", "999-last"}},
        {"upper case before lower case", {"alpha", "Zeta"}, {}, {"Zeta", "alpha"}},
        {"a prefix sorts first", {"12-x", "1"}, {}, {"1", "12-x"}},
        {"bytes compare unsigned", {"001-\xc3\xa9"}, {"001-z.md"}, {"001-z", "001-\xc3\xa9"}},
    };
    // A new directory for each case keeps the names of one out of the next.
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& name : c.workstreams) add_workstream(dir, name);
        for (const auto& name : c.patches) add_patch(dir, name);
        EXPECT_EQ(display_names(load_items(dir.path()).value()), c.expected) << c.what;
    }
}

TEST(LoadItems, SharedDisplayNameKeepsTheWorkstreamFirst) {
    TempDir dir;
    // The patch is created first, so a result that followed creation order would fail.
    add_patch(dir, "004-x.md");
    add_workstream(dir, "004-x");
    auto items = load_items(dir.path()).value();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind(), TrackedKind::Workstream);
    EXPECT_EQ(items[1].kind(), TrackedKind::Patch);
    EXPECT_EQ(items[1].display_name(), "004-x");
}

TEST(ArtifactKind, FilesLabelsAndWhatEachKindOffers) {
    EXPECT_EQ(file_name(ArtifactKind::Status), "STATUS.md");
    EXPECT_EQ(file_name(ArtifactKind::Tasks), "tasks.md");
    EXPECT_EQ(label(ArtifactKind::Ux), "UX");
    EXPECT_EQ(label(ArtifactKind::Patch), "PATCH");

    // The order matters as well as the content: the preview title lists the artifacts in this same
    // sequence.
    const auto workstream = item_at("w", TrackedKind::Workstream).artifacts();
    EXPECT_EQ(std::vector<ArtifactKind>(workstream.begin(), workstream.end()),
              (std::vector<ArtifactKind>{ArtifactKind::Status, ArtifactKind::Spec, ArtifactKind::Ux,
                                         ArtifactKind::Plan, ArtifactKind::Tasks}));
    const auto patch = item_at("p", TrackedKind::Patch).artifacts();
    EXPECT_EQ(std::vector<ArtifactKind>(patch.begin(), patch.end()), std::vector<ArtifactKind>{ArtifactKind::Patch});
}

TEST(ReadArtifact, ReturnsTheFileTextUnchanged) {
    TempDir dir;
    const auto status = front_matter("open");
    add_workstream(dir, "001-a");
    dir.write("workflow/workstreams/001-a/plan.md", "# Plan\r\n\n  steps \n");
    // An empty file is a successful read and must give empty text, not the fallback message.
    dir.write("workflow/workstreams/001-a/tasks.md", "");
    const auto workstream = item_at(dir / "workflow/workstreams/001-a", TrackedKind::Workstream);
    EXPECT_EQ(read_artifact(workstream, ArtifactKind::Status), status);
    EXPECT_EQ(read_artifact(workstream, ArtifactKind::Plan), "# Plan\r\n\n  steps \n");
    EXPECT_EQ(read_artifact(workstream, ArtifactKind::Tasks), "");

    add_patch(dir, "0001-p.md");
    const auto patch = item_at(dir / "workflow/patches/0001-p.md", TrackedKind::Patch);
    // A patch has one document, so whichever kind is asked for, its own file is read. The text
    // equals `status` because both come from front_matter("open").
    for (ArtifactKind kind : {ArtifactKind::Patch, ArtifactKind::Status, ArtifactKind::Spec}) {
        EXPECT_EQ(read_artifact(patch, kind), status) << label(kind);
    }
}

TEST(ReadArtifact, ReadErrorsBecomeTheFallbackText) {
    TempDir dir;
    add_workstream(dir, "001-a");
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the file opens but its text is refused.
    dir.write("workflow/workstreams/001-a/spec.md", "bad \xff\xfe bytes");
    const fs::path folder = dir / "workflow/workstreams/001-a";
    const auto item = item_at(folder, TrackedKind::Workstream);

    EXPECT_EQ(read_artifact(item, ArtifactKind::Spec),
              "Missing artifact: " + (folder / "spec.md").string() +
                  "\n\nFailed to read artifact: stream did not contain valid UTF-8");

    const auto missing = read_artifact(item, ArtifactKind::Ux);
    // The reason is taken from a direct read of the same path. The check below then pins the part
    // that must be there, error number 2, which is ENOENT.
    EXPECT_EQ(missing, "Missing artifact: " + (folder / "ux.md").string() + "\n\nFailed to read artifact: " +
                           files::read_text(folder / "ux.md").error().message);
    EXPECT_THAT(missing, ::testing::HasSubstr("(os error 2)"));

    // A workstream has no patch file of its own: its folder is read, and fails.
    EXPECT_THAT(read_artifact(item, ArtifactKind::Patch),
                ::testing::StartsWith("Missing artifact: " + folder.string() + "\n\nFailed to read artifact: "));
}

TEST(ReadArtifact, ADocumentThatIsNotARegularFileIsShownAsAReadFailure) {
    TempDir dir;
    add_workstream(dir, "001-a");
    const fs::path folder = dir / "workflow/workstreams/001-a";
    // Once an endless read until memory ran out, and a wait for a writer.
    fs::create_symlink("/dev/zero", folder / "spec.md");
    // Opening a FIFO for reading normally blocks until a writer opens it, and none does here, so a
    // reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo((folder / "ux.md").c_str(), 0600), 0);
    const auto item = item_at(folder, TrackedKind::Workstream);
    for (const auto& [kind, file] : {std::pair{ArtifactKind::Spec, "spec.md"}, std::pair{ArtifactKind::Ux, "ux.md"}}) {
        EXPECT_EQ(read_artifact(item, kind),
                  "Missing artifact: " + (folder / file).string() + "\n\nFailed to read artifact: not a regular file");
    }
}

TEST(ReadArtifact, FallbackShowsAnInvalidPathWithReplacementCharacters) {
    TempDir dir;
    // Linux allows the byte 0xFF in a file name although it is not valid UTF-8. The folder is
    // found by its raw name, while the message shows U+FFFD, the three bytes EF BF BD, in place of
    // that byte.
    add_workstream(dir, "001-\xff");
    const auto item = item_at(dir / "workflow/workstreams/001-\xff", TrackedKind::Workstream);
    EXPECT_THAT(read_artifact(item, ArtifactKind::Ux),
                ::testing::StartsWith("Missing artifact: " + dir.path().string() +
                                      "/workflow/workstreams/001-\xEF\xBF\xBD/ux.md\n\n"));
}

TEST(PreviewTitle, BracketsTheShownWorkstreamArtifact) {
    // Neither path exists on disk; the title is made from the item's name and kind alone.
    const auto workstream = item_at("w/001-onboarding", TrackedKind::Workstream);
    const auto patch = item_at("p/0007-fix-typo.md", TrackedKind::Patch);
    struct Case {
        const TrackedItem* item;
        ArtifactKind kind;
        const char* expected;
    };
    // A kind the workstream does not offer leaves all its labels without brackets. A patch shows a
    // plain PATCH whatever kind is passed, as it has nothing to choose between.
    const Case cases[] = {
        {&workstream, ArtifactKind::Status, "001-onboarding \u00B7 [STATUS] SPEC UX PLAN TASKS"},
        {&workstream, ArtifactKind::Ux, "001-onboarding \u00B7 STATUS SPEC [UX] PLAN TASKS"},
        {&workstream, ArtifactKind::Tasks, "001-onboarding \u00B7 STATUS SPEC UX PLAN [TASKS]"},
        {&workstream, ArtifactKind::Patch, "001-onboarding \u00B7 STATUS SPEC UX PLAN TASKS"},
        {&patch, ArtifactKind::Patch, "0007-fix-typo \u00B7 PATCH"},
        {&patch, ArtifactKind::Spec, "0007-fix-typo \u00B7 PATCH"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(preview_title(*c.item, c.kind), c.expected) << label(c.kind);
    }
}

}  // namespace
}  // namespace tavrin_workflow::tui
