/*
 * Builds directories of numbered entries and tables of typed names, and checks the ids, slugs and
 * titles derived from them. The directory tests create real entries, since the next id depends on
 * the type of each entry as well as its name. The rest compare plain strings. The accepted id
 * range is the same in both groups: an unsigned 32-bit decimal before the first hyphen.
 */
#include "status/names.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tavrin_workflow::status {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(NextId, CountsDirectoriesAndRegularFilesWithAnId) {
    struct Case {
        std::vector<std::string> folders;
        std::vector<std::string> files;
        std::uint64_t expected;
    };
    // The highest id decides, not the number of entries: 1, 2 and 10 give 11. Names without a
    // readable id add nothing, so a directory of them gives 1, like an empty one. The largest id,
    // 4294967295, is followed by 4294967296, which is why expected has 64 bits.
    const Case cases[] = {
        {{"001-a", "002-b", "010-c"}, {}, 11},
        {{"001-a"}, {"005-notes.md"}, 6},
        {{}, {"0001-fix.md", "README.md", ".gitkeep"}, 2},
        {{}, {"+7-x"}, 8},
        {{}, {"-5-x", "7x-y", "99999999999-x", "notes", "++1-x"}, 1},
        {{}, {"0-zero"}, 1},
        {{}, {"4294967295-last"}, 4294967296},
        {{}, {}, 1},
    };
    for (const auto& c : cases) {
        // A fresh directory for each case, or ids left by one case would raise the next answer.
        TempDir dir;
        auto items = dir.mkdir("items");
        for (const auto& folder : c.folders) dir.mkdir(items / folder);
        for (const auto& file : c.files) dir.write(items / file, "");
        EXPECT_EQ(next_id(items).value(), c.expected) << ::testing::PrintToString(c.files);
    }
}

TEST(NextId, SkipsSymbolicLinksAndAnswersOneForAMissingDirectory) {
    TempDir dir;
    dir.mkdir("target");
    dir.mkdir("items/003-a");
    // The link has the highest number, so counting it would give 901 instead of 4.
    fs::create_directory_symlink(dir / "target", dir / "items/900-link");
    EXPECT_EQ(next_id(dir / "items").value(), 4u);
    EXPECT_EQ(next_id(dir / "missing").value(), 1u);
}

TEST(NextId, ReportsADirectoryThatCannotBeListed) {
    TempDir dir;
    // The path exists but cannot be listed, which is an error, unlike a missing directory.
    auto file = dir.write("not-a-directory", "");
    auto result = next_id(file);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Failed to read " + file.string());
}

// The width is a minimum: 7 at width 3 gains two zeros, while 1000 keeps its four digits.
TEST(FormatId, PadsButNeverCuts) {
    EXPECT_EQ(format_id(7, 3), "007");
    EXPECT_EQ(format_id(42, 4), "0042");
    EXPECT_EQ(format_id(0, 3), "000");
    EXPECT_EQ(format_id(1000, 3), "1000");
    EXPECT_EQ(format_id(12345, 4), "12345");
}

TEST(Names, SlugAndTitleOfTypedNames) {
    struct Case {
        std::string name, slug, title;
    };
    // A slug is lowercased before other characters than ASCII letters and digits collapse into
    // single hyphens, so the Kelvin sign becomes k. A title raises only the first character of
    // each word, which may grow: ß becomes SS.
    const Case cases[] = {
        {"Hello, World!", "hello-world", "Hello, World!"},
        {"user-auth flow", "user-auth-flow", "User Auth Flow"},
        {"  hello__world  ", "hello-world", "Hello World"},
        {"Payments API -- Phase 2", "payments-api-phase-2", "Payments API Phase 2"},
        {"foo_bar", "foo-bar", "Foo Bar"},
        {"--x--", "x", "X"},
        {"a---b", "a-b", "A B"},
        {"hELLO-wORLD", "hello-world", "HELLO WORLD"},
        {"ßtraße", "tra-e", "SStraße"},
        {"2fa setup", "2fa-setup", "2fa Setup"},
        {"Fix: login", "fix-login", "Fix: Login"},
        {"Ünïcode name", "n-code-name", "Ünïcode Name"},
        {"İstanbul", "i-stanbul", "İstanbul"},
        {"\u212A", "k", "\u212A"},
        {"日本", "", "日本"},
        {"---", "", ""},
        {"\u01C6x", "x", "\u01C4x"},
        {"\u3000tab\there\u00A0", "tab-here", "Tab Here"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(slugify(c.name), c.slug) << c.name;
        EXPECT_EQ(titleize(c.name), c.title) << c.name;
    }
}

// One leading plus sign is accepted, and a prefix is taken whole or not at all: "1 2" does not
// read as 1.
TEST(ParseIdPrefix, ReadsOnlyUnsigned32BitDecimals) {
    EXPECT_EQ(parse_id_prefix("0007-x"), 7u);
    EXPECT_EQ(parse_id_prefix("+5-x"), 5u);
    EXPECT_EQ(parse_id_prefix("4294967295-x"), 4294967295u);
    EXPECT_EQ(parse_id_prefix("4294967296-x"), std::nullopt);
    EXPECT_EQ(parse_id_prefix("notes"), std::nullopt);
    EXPECT_EQ(parse_id_prefix("+-x"), std::nullopt);
    EXPECT_EQ(parse_id_prefix("1 2-x"), std::nullopt);
}

}  // namespace
}  // namespace tavrin_workflow::status
