/*
 * Covers how workstreams and patches are listed and how a reference typed by a user is turned into
 * a path. Listing is strict about entry type, while resolve_tracked_path tries an exact path first
 * and then scans names for an id, taking in entries the listing leaves out. resolve_tracked_name
 * is the narrower form that refuses anything but a plain name or id. The last test pins how paths
 * become display names and status file paths.
 */
#include "status/tracked.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tavrin_workflow::status {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

std::vector<std::string> names(const std::vector<fs::path>& paths) {
    std::vector<std::string> result;
    for (const auto& path : paths) result.push_back(path.filename().string());
    return result;
}

TEST(ListTrackedItems, SortsByIdThenNameWithUnnumberedNamesLast) {
    TempDir dir;
    // The id is the part before the first dash, compared as a number: +5, 005 and 5 are equal and
    // then sort by name, where '+' comes before '0' and '0' before '5'. 12345678901 does not fit
    // in 32 bits and sorts with the unnumbered names, and so does 4294967295, the largest 32-bit
    // value. "-x" has nothing before its dash and so no id.
    for (const char* name : {"notes", "0010-a", "5-x", "0002-x", "005-y", "+5-x", "-x", "abc-1", "a b-c",
                             "12345678901-big", "4294967295-max"}) {
        dir.write(fs::path("workflow/patches") / name, "");
    }
    auto items = list_tracked_items(dir.path(), TrackedKind::Patch).value();
    EXPECT_EQ(names(items), (std::vector<std::string>{"0002-x", "+5-x", "005-y", "5-x", "0010-a", "-x",
                                                      "12345678901-big", "4294967295-max", "a b-c", "abc-1",
                                                      "notes"}));
    EXPECT_EQ(items.front(), dir / "workflow/patches/0002-x");
}

TEST(ListTrackedItems, InvalidUtf8NameSortsAsTheEmptyName) {
    TempDir dir;
    dir.write("workflow/patches/notes", "");
    dir.write("workflow/patches/1-a", "");
    // The name has no usable id, so it goes after 1-a; among the unnumbered names the empty one
    // sorts first, ahead of notes.
    dir.write("workflow/patches/\xff-bad", "");
    EXPECT_EQ(names(list_tracked_items(dir.path(), TrackedKind::Patch).value()),
              (std::vector<std::string>{"1-a", "\xff-bad", "notes"}));
}

// Workstreams are folders and patches are files. Neither name nor extension is filtered, so
// README.md and .hidden count as patches, while the stray file, the folder among the patches and
// the link are left out.
TEST(ListTrackedItems, ListsOnlyTheKindsEntryTypeAndNeverLinks) {
    TempDir dir;
    dir.mkdir("workflow/workstreams/001-a");
    dir.write("workflow/workstreams/002-stray.md", "");
    fs::create_directory_symlink(dir / "workflow/workstreams/001-a", dir / "workflow/workstreams/003-link");
    dir.write("workflow/patches/README.md", "");
    dir.write("workflow/patches/.hidden", "");
    dir.mkdir("workflow/patches/0001-folder");
    EXPECT_EQ(names(list_tracked_items(dir.path(), TrackedKind::Workstream).value()),
              std::vector<std::string>{"001-a"});
    EXPECT_EQ(names(list_tracked_items(dir.path(), TrackedKind::Patch).value()),
              (std::vector<std::string>{".hidden", "README.md"}));
}

TEST(ListTrackedItems, MissingDirectoryIsAnEmptyListButAFileInItsPlaceFails) {
    TempDir dir;
    EXPECT_TRUE(list_tracked_items(dir.path(), TrackedKind::Patch).value().empty());
    // A plain file now stands where the directory should be, which is a read failure and not an
    // empty list.
    dir.write("workflow/workstreams", "");
    auto result = list_tracked_items(dir.path(), TrackedKind::Workstream);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Failed to read " + (dir / "workflow/workstreams").string());
}

class Resolve : public ::testing::Test {
protected:
    TempDir dir;
    // Gives the path relative to the temporary directory, or the error as text, so both outcomes
    // fit in one table. The relative path is computed from the text alone, so a link keeps its own
    // name and is not replaced by its target.
    std::string resolve(std::string_view reference, TrackedKind kind) {
        auto result = resolve_tracked_path(dir.path(), reference, kind);
        if (!result) return "error: " + result.error().message;
        return result->lexically_relative(dir.path()).string();
    }
};

TEST_F(Resolve, WorkstreamReferences) {
    dir.mkdir("workflow/workstreams/003-auth");
    dir.mkdir("workflow/workstreams/003-billing");
    dir.mkdir("workflow/workstreams/007-solo");
    dir.mkdir("workflow/workstreams/010");
    dir.mkdir("workflow/workstreams/010-other");
    dir.write("workflow/workstreams/008-notes.txt", "");
    dir.mkdir("workflow/workstreams/008-real");
    // An id is compared as text, so "3" does not find 003. A full name wins over an id, which is
    // why 010 is not ambiguous although 010-other shares it. The file 008-notes.txt counts as a
    // match beside the folder 008-real, though the listing would leave it out. Letter case matters
    // and part of a name is not enough, so AUTH finds nothing.
    const std::pair<std::string_view, std::string> cases[] = {
        {"003", "error: Workstream reference is ambiguous: 003"},
        {"003-auth", "workflow/workstreams/003-auth"},
        {"3", "error: Workstream not found: 3. Use the numeric id or full name from workflow/workstreams/."},
        {"007", "workflow/workstreams/007-solo"},
        {"010", "workflow/workstreams/010"},
        {"008", "error: Workstream reference is ambiguous: 008"},
        {"AUTH", "error: Workstream not found: AUTH. Use the numeric id or full name from workflow/workstreams/."},
    };
    for (const auto& [reference, expected] : cases) EXPECT_EQ(resolve(reference, TrackedKind::Workstream), expected);
}

TEST_F(Resolve, PatchReferences) {
    dir.write("workflow/patches/0001-fix.md", "");
    // The extension in the reference need not be the real one: 0001-fix.old still leads to
    // 0001-fix.md.
    for (std::string_view reference : {"0001", "0001-fix", "0001-fix.md", "0001-fix.old"}) {
        EXPECT_EQ(resolve(reference, TrackedKind::Patch), "workflow/patches/0001-fix.md") << reference;
    }
    EXPECT_EQ(resolve("", TrackedKind::Patch),
              "error: Patch not found: . Use the numeric id or full name from workflow/patches/.");

    // The scan takes folders in the patches directory too, and an empty
    // reference matches only names that are ".md"s or begin with '-'.
    dir.mkdir("workflow/patches/0002-folder");
    dir.write("workflow/patches/.md.md", "");
    EXPECT_EQ(resolve("0002", TrackedKind::Patch), "workflow/patches/0002-folder");
    EXPECT_EQ(resolve("", TrackedKind::Patch), "workflow/patches/.md.md");
    dir.write("workflow/patches/-x", "");
    // "-x" has an empty id, so the empty reference now matches it as well as .md.md.
    EXPECT_EQ(resolve("", TrackedKind::Patch), "error: Patch reference is ambiguous: ");
}

// A name that is no UTF-8 is compared as it is shown, each invalid
// sequence a replacement character, and never by its raw bytes.
TEST_F(Resolve, NamesThatAreNoUtf8AreComparedAsShown) {
    dir.mkdir("workflow/workstreams/0\xff-odd");
    dir.mkdir("workflow/workstreams/005-\xfe");
    // The bytes EF BF BD are the replacement character U+FFFD in UTF-8. A reference spelled with
    // it finds the folder, and the path returned still has the raw byte, so it can be opened. The
    // raw byte in a reference finds nothing.
    const std::pair<std::string_view, std::string> cases[] = {
        {"0\xEF\xBF\xBD", "workflow/workstreams/0\xff-odd"},
        {"0\xEF\xBF\xBD-odd", "workflow/workstreams/0\xff-odd"},
        {"005", "workflow/workstreams/005-\xfe"},
        {"005-\xEF\xBF\xBD", "workflow/workstreams/005-\xfe"},
        {"0\xff", "error: Workstream not found: 0\xff. Use the numeric id or full name from workflow/workstreams/."},
    };
    for (const auto& [reference, expected] : cases) EXPECT_EQ(resolve(reference, TrackedKind::Workstream), expected);
}

TEST_F(Resolve, MissingPatchesDirectory) {
    // A missing directory is reported as a reference not found and not as a read failure.
    EXPECT_EQ(resolve("1", TrackedKind::Patch),
              "error: Patch not found: 1. Use the numeric id or full name from workflow/patches/.");
}

TEST_F(Resolve, LinksAreFoundOnlyByExactName) {
    dir.mkdir("elsewhere");
    dir.mkdir("workflow/workstreams");
    fs::create_directory_symlink(dir / "elsewhere", dir / "workflow/workstreams/004-link");
    // The full name is met as an existing path, whereas the scan for an id passes over links, so
    // 004 fails for the same entry.
    EXPECT_EQ(resolve("004-link", TrackedKind::Workstream), "workflow/workstreams/004-link");
    EXPECT_EQ(resolve("004", TrackedKind::Workstream),
              "error: Workstream not found: 004. Use the numeric id or full name from workflow/workstreams/.");
}

TEST_F(Resolve, EmptyAndAbsoluteReferences) {
    dir.mkdir("workflow/workstreams");
    auto empty = resolve_tracked_path(dir.path(), "", TrackedKind::Workstream).value();
    // Appending an empty path adds just a separator, so the empty reference gives the workstreams
    // directory itself.
    EXPECT_EQ(empty, dir / "workflow/workstreams/");
    auto outside = dir.mkdir("outside");
    // Appending an absolute path replaces what stands before it, so an existing absolute reference
    // is returned unchanged, even outside the workflow folder.
    EXPECT_EQ(resolve_tracked_path(dir.path(), outside.string(), TrackedKind::Workstream).value(), outside);
}

TEST_F(Resolve, ByNameTakesOnlyANameOrAnId) {
    // The nested folder really exists, so its refusal below is due to the form of the reference
    // and not to a missing path.
    dir.mkdir("workflow/workstreams/001-auth/contracts");
    const auto outside = dir.mkdir("outside");
    for (const std::string& reference : {std::string(), std::string("."), std::string(".."), std::string("../.."),
                                         std::string("001-auth/contracts"), outside.string()}) {
        SCOPED_TRACE(reference);
        // Each refusal is the ordinary not-found error, the same one an unknown name gets.
        EXPECT_EQ(resolve_tracked_name(dir.path(), reference, TrackedKind::Workstream).error(),
                  not_found_error(reference, TrackedKind::Workstream));
    }
    for (std::string_view reference : {"001", "001-auth"}) {
        EXPECT_EQ(resolve_tracked_name(dir.path(), reference, TrackedKind::Workstream),
                  dir / "workflow/workstreams/001-auth");
    }
}

TEST(TrackedKind, DisplayNamesAndStatusPaths) {
    using K = TrackedKind;
    // The .md ending is removed repeatedly and in lower case only, so "0001-fix.md.md" becomes
    // 0001-fix while "0001-fix.MD" is kept. A workstream keeps its ending.
    EXPECT_EQ(display_name(K::Patch, "/r/workflow/patches/0001-fix.md.md"), "0001-fix");
    EXPECT_EQ(display_name(K::Patch, "/r/workflow/patches/0001-fix.MD"), "0001-fix.MD");
    EXPECT_EQ(display_name(K::Patch, "/r/workflow/patches/.md"), "");
    EXPECT_EQ(display_name(K::Workstream, "/r/workflow/workstreams/003-auth.md"), "003-auth.md");
    // A trailing slash is ignored and the last real component is used. Paths ending in "..", the
    // root and names that are not UTF-8 have no name to show and get a placeholder.
    EXPECT_EQ(display_name(K::Workstream, "/r/workflow/workstreams/"), "workstreams");
    EXPECT_EQ(display_name(K::Workstream, "/r/.."), "<unknown-workstream>");
    EXPECT_EQ(display_name(K::Patch, "/"), "<unknown-patch>");
    EXPECT_EQ(display_name(K::Patch, "/r/\xff.md"), "<unknown-patch>");
    EXPECT_EQ(status_path(K::Workstream, "/r/003-auth"), fs::path("/r/003-auth/STATUS.md"));
    // A patch is its own status file; a workstream keeps one inside its folder.
    EXPECT_EQ(status_path(K::Patch, "/r/0001-x.md"), fs::path("/r/0001-x.md"));
    EXPECT_EQ(capitalize("workstream"), "Workstream");
    // Full Unicode case mapping turns one letter into two here, so the result can have more
    // characters than the input.
    EXPECT_EQ(capitalize("ßx"), "SSx");
}

}  // namespace
}  // namespace tavrin_workflow::status
