/*
 * Exercises the status file format from both sides: text is written to a temporary file, read into
 * a StatusFile, and in many tests changed, written back and compared byte for byte. Long tables
 * pin which error wins and how a rewrite normalises its input. Other tests cover input built to
 * exhaust the reader, files that are not regular, links out of the root, the setters, and the date
 * and status helpers. The fixture's helpers all work on one path, so a later read in a test
 * replaces the file of an earlier one.
 */
#include "status/status_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <tuple>

#include "support/temp_dir.h"

namespace tavrin_workflow::status {
namespace {

using testing::slurp;
using testing::TempDir;
namespace fs = std::filesystem;

// Googletest builds a new fixture for each test, so no status file carries over from one test to
// the next.
class StatusFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    fs::path path = dir / "STATUS.md";

    Result<StatusFile> read(std::string_view text) {
        dir.write("STATUS.md", text);
        return StatusFile::read(path);
    }
    // Success comes back as text too, so a table row that unexpectedly parses shows up as an
    // ordinary mismatch next to its input.
    std::string error_of(std::string_view text) {
        auto result = read(text);
        return result ? "no error" : result.error().message;
    }
    // Writes over the file it has just read and returns the raw bytes. A failure on either side is
    // returned as text naming the step, which makes it visible in the comparison.
    std::string round_trip(std::string_view text) {
        auto file = read(text);
        if (!file) return "read failed: " + file.error().message;
        if (auto written = StatusFile::write(*file, dir.path(), path); !written) return "write failed: " + written.error().message;
        return slurp(path);
    }
};

TEST_F(StatusFileTest, WritesTheDocumentedForm) {
    // The body starts with two line feeds and lacks a final one. The writer puts exactly one empty
    // line after the closing line and ends the file with a line feed, so the body read back is
    // "\nBody text.\n" and differs from the one given here.
    StatusFile file{.status = "open",
                    .summary = "Login flow is active and ready for implementation.",
                    .updated = "2025-03-07",
                    .body = "\n\nBody text.",
                    .prs = std::vector<std::uint64_t>{12, 15},
                    .extra = {{"owner", yaml::Value{std::string("web")}}}};
    ASSERT_TRUE(StatusFile::write(file, dir.path(), path));
    EXPECT_EQ(slurp(path),
              "---\nstatus: open\nsummary: Login flow is active and ready for implementation.\nupdated: 2025-03-07\n"
              "prs:\n- 12\n- 15\nowner: web\n\n---\n\nBody text.\n");
    EXPECT_EQ(StatusFile::read(path).value(), (StatusFile{file.status, file.summary, file.updated, "\nBody text.\n",
                                                          file.prs, file.extra}));
}

// The checks run in stages: opening line, closing line, YAML syntax and limits, key types, field
// values, and last the missing fields. A row can hold several faults, and the expected message
// shows which stage or entry is reached first.
TEST_F(StatusFileTest, ReadFailuresInTheirOrder) {
    const auto p = path.string();
    // The closing line must follow a line feed that comes after the opening line, so "---\n---\n"
    // has no end while "---\n\n---\n" has an empty front matter. Field values are checked in
    // document order: with a bad status and a numeric summary, whichever stands first is reported.
    // Missing fields are reported as status, then summary, then updated. The number
    // 18446744073709551616 is 2^64, one more than a 64-bit unsigned integer holds, and fails while
    // parsing, before the check on list entries.
    const std::pair<std::string_view, std::string> cases[] = {
        {"", "Status file must start with frontmatter"},
        {"--", "Status file must start with frontmatter"},
        {"\xEF\xBB\xBF---\nstatus: open\n---\n", "Status file must start with frontmatter"},
        {"---\r\nstatus: open\r\n---\r\n", "Status file must start with frontmatter"},
        {"\n---\nstatus: open\n---\n", "Status file must start with frontmatter"},
        {"---\n---\n", "Status file frontmatter must end with `---`"},
        {"---\nstatus: open\n---", "Status file frontmatter must end with `---`"},
        {"---\nstatus: open\n--- \n", "Status file frontmatter must end with `---`"},
        {"---\nstatus: [\n---\n", "Invalid frontmatter in " + p},
        {"---\nstatus: open\nstatus: open\n---\n", "Invalid frontmatter in " + p},
        {"---\nword\n---\n", "Invalid frontmatter in " + p},
        {"---\n- a\n---\n", "Invalid frontmatter in " + p},
        {"---\n'quoted'\n---\n", "Invalid frontmatter in " + p},
        {"---\n~\n---\n", "Invalid frontmatter in " + p},
        {"---\nnull\n---\n", "Invalid frontmatter in " + p},
        {"---\nprs: [18446744073709551616]\n---\n", "Invalid frontmatter in " + p},
        {"---\n1: x\n---\n", "Frontmatter keys must be strings in " + p},
        {"---\nstatus: 1\n---\n", "`status` must be a string in " + p},
        {"---\nstatus: Open\n---\n", "Unsupported status `Open`. Valid values are: proposed, open, completed"},
        {"---\nstatus: done\nsummary: 42\n---\n", "Unsupported status `done`. Valid values are: proposed, open, completed"},
        {"---\nsummary: 42\nstatus: done\n---\n", "`summary` must be a string in " + p},
        {"---\nsummary:\n---\n", "`summary` must be a string in " + p},
        {"---\nupdated: 2025\n---\n", "`updated` must be a string in " + p},
        {"---\nprs:\n---\n", "`prs` must be a list in " + p},
        {"---\nprs: 12\n---\n", "`prs` must be a list in " + p},
        {"---\nprs: [12, -1]\n---\n", "`prs` entries must be numbers in " + p},
        {"---\nprs: [1.0]\n---\n", "`prs` entries must be numbers in " + p},
        {"---\nprs: ['12']\n---\n", "`prs` entries must be numbers in " + p},
        {"---\nprs: [007]\n---\n", "`prs` entries must be numbers in " + p},
        {"---\n\n---\n", "Missing required `status` field in " + p},
        {"---\n# only a comment\n---\n", "Missing required `status` field in " + p},
        {"---\nStatus: open\n---\n", "Missing required `status` field in " + p},
        {"---\nstatus: open\n---\n", "Missing required `summary` field in " + p},
        {"---\nstatus: open\nsummary: s\n---\n", "Missing required `updated` field in " + p},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(error_of(text), expected) << text;
}

TEST_F(StatusFileTest, HostileFrontMatterFailsFastAsInvalid) {
    // An alias bomb of 1 MiB: ten levels of ten-fold aliases, used over and over.
    std::string bomb = "status: open\nl0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
    // l0 holds 10 scalars and each level multiplies that by ten: l1 stands for 100, and l9 for
    // 10^10. Expanding a single alias of l9 would already be hopeless.
    for (int level = 1; level < 10; ++level) {
        bomb += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
        for (int k = 0; k < 10; ++k) bomb += (k ? ", *l" : "*l") + std::to_string(level - 1);
        bomb += "]\n";
    }
    // The list is padded with further aliases until the text reaches 1 MiB, so the input is large
    // as well as explosive.
    bomb += "all: [*l9";
    while (bomb.size() < (1u << 20)) bomb += ", *l9";
    bomb += "]";
    // 10,000 nested lists, far beyond the 128 levels named below; a reader that recursed without a
    // bound could run out of stack.
    const std::string deep = "status: " + std::string(10'000, '[') + std::string(10'000, ']');

    // The reader's limits stop both before the work grows: the cause names the bound reached.
    const std::pair<const std::string&, std::string_view> cases[] = {
        {bomb, "aliases expand to more than 100000 nodes"},
        {deep, "nesting deeper than 128 levels"},
    };
    for (const auto& [front, limit] : cases) {
        const auto file = read("---\n" + front + "\n---\n");
        ASSERT_FALSE(file);
        EXPECT_EQ(file.error().message, "Invalid frontmatter in " + path.string());
        // The message is the general one for bad front matter; the limit is named only in the
        // cause, so the pointer is checked before it is followed.
        ASSERT_NE(file.error().cause, nullptr);
        EXPECT_THAT(file.error().cause->message, ::testing::HasSubstr(limit));
    }
}

TEST_F(StatusFileTest, LongTextAliasedOverAndOverIsInvalid) {
    // 30 KB that would take gigabytes: a long string under lists of ten aliases of the list before.
    std::string front = "status: open\na: &a " + std::string(30'000, 'x') + "\n";
    // Each entry gives a list's name, the entry it aliases and how often. The text grows from 30
    // KB in a to 300 KB in b, 3 MB in c, 30 MB in d, 300 MB in e and 2.1 GB in f. Counted in
    // nodes, f expands to just 77,778, which is below the 100,000 of the test above, so a small
    // node count does not make an input cheap.
    for (const auto& [name, below, count] : {std::tuple{"b", "a", 10}, {"c", "b", 10}, {"d", "c", 10},
                                             {"e", "d", 10}, {"f", "e", 7}}) {
        front += std::string(name) + ": &" + name + " [*" + below;
        // Starts at 1 because the first alias was written together with the opening bracket.
        for (int k = 1; k < count; ++k) front += std::string(", *") + below;
        front += "]\n";
    }
    EXPECT_EQ(error_of("---\n" + front + "---\n"), "Invalid frontmatter in " + path.string());
}

TEST_F(StatusFileTest, UnreadableFilesFailWithTheReadMessage) {
    // The byte 0xFF never occurs in UTF-8. The front matter is otherwise well formed, so the
    // failure belongs to reading the file and not to parsing it.
    dir.write("STATUS.md", "---\nstatus: open\nsummary: \xff\nupdated: x\n---\n");
    EXPECT_EQ(StatusFile::read(path).error().message, "Failed to read " + path.string());
    EXPECT_EQ(StatusFile::read(dir / "missing.md").error().message, "Failed to read " + (dir / "missing.md").string());
}

TEST_F(StatusFileTest, AStatusFileThatIsNotARegularFileFailsWithTheReadMessage) {
    // /dev/zero never reports an end of file, so a reader that followed the link and read until
    // the end would not return.
    fs::create_symlink("/dev/zero", path);
    const auto endless = StatusFile::read(path);
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error().message, "Failed to read " + path.string());
    ASSERT_TRUE(endless.error().cause);

    // Removes the link itself and not its target; mkfifo fails if the name is still taken.
    fs::remove(path);
    // A blocking open of a FIFO for reading waits for a writer, and none comes here, so a reader
    // that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(StatusFile::read(path).error().message, "Failed to read " + path.string());
}

// Known fields lose their tags, and a plain date stays a string. The number 2025 is accepted for
// updated because !!str makes it a string; untagged, it is refused in the failure table.
// Hexadecimal 0x1F arrives as 31.
TEST_F(StatusFileTest, ValuesAsTheReaderTypesThem) {
    auto file = read(
                    "---\nstatus: !custom open\nsummary: 2025-03-07\nupdated: !!str 2025\nprs: [0x1F, 0]\n"
                    "note: !later rough plan\ngithub:\n  issue: 4\n---\nBody")
                    .value();
    EXPECT_EQ(file.status, "open");
    EXPECT_EQ(file.summary, "2025-03-07");
    EXPECT_EQ(file.updated, "2025");
    EXPECT_EQ(file.prs, (std::vector<std::uint64_t>{31, 0}));
    EXPECT_EQ(file.body, "Body");
    ASSERT_NE(StatusFile::extra_value(file, "note"), nullptr);
    // Unlike the tag on status, a tag on an extra key is part of the value and has to survive
    // reading.
    EXPECT_EQ(*StatusFile::extra_value(file, "note"), yaml::tagged("!later", yaml::Value{std::string("rough plan")}));
    EXPECT_EQ(StatusFile::extra_value(file, "missing"), nullptr);
}

TEST_F(StatusFileTest, ReadThenWrite) {
    // Sorting is by byte, so Zeta comes before alpha. An empty prs list is written as [] while an
    // absent one stays absent. 1e999 is beyond the range of a double and comes back as infinity.
    // Leading line feeds of the body are folded into one empty line, but a carriage return counts
    // as content and is kept.
    const std::pair<std::string_view, std::string_view> cases[] = {
        // Known keys first, tags on known values dropped, extra keys sorted with their tags kept.
        {"---\nnote: !later rough plan\nalpha: 1\nZeta: z\ngithub: g\nstatus: !custom open\nsummary: ''\n"
         "updated: 2025-03-07\nprs: [0x1F]\n---\n",
         "---\nstatus: open\nsummary: ''\nupdated: 2025-03-07\nprs:\n- 31\nZeta: z\nalpha: 1\ngithub: g\n"
         "note: !later rough plan\n\n---\n"},
        {"---\nstatus: open\nsummary: s\nupdated: d\nprs: []\n---\n\n\n",
         "---\nstatus: open\nsummary: s\nupdated: d\nprs: []\n\n---\n"},
        {"---\nstatus: open\nsummary: s\nupdated: d\n---\nword",
         "---\nstatus: open\nsummary: s\nupdated: d\n\n---\n\nword\n"},
        // Keys that differ only by a tag name one field: the later entry wins.
        {"---\nstatus: proposed\n!x status: open\nsummary: s\nupdated: d\nnote: a\n!x note: b\n---\n",
         "---\nstatus: open\nsummary: s\nupdated: d\nnote: b\n\n---\n"},
        {"---\nstatus: open\nsummary: s\nupdated: d\nhuge: 1e999\n---\n",
         "---\nstatus: open\nsummary: s\nupdated: d\nhuge: .inf\n\n---\n"},
        {"---\nstatus: open\nsummary: s\nupdated: d\n---\n\r\nx\n",
         "---\nstatus: open\nsummary: s\nupdated: d\n\n---\n\n\r\nx\n"},
        // An anchor holding ":", a flow key starting with "?", a flow item "?x":
        // the values the rewrite keeps are the ones YAML reads.
        {"---\nstatus: open\nsummary: s\nupdated: d\nanchor: &an:chor value\nflow: { ?foo: bar }\nlist: [?x]\n---\n",
         "---\nstatus: open\nsummary: s\nupdated: d\nanchor: value\nflow:\n  ?foo: bar\nlist:\n- ?x\n\n---\n"},
        // A tag that only the verbatim form carries back.
        {"---\nstatus: open\nsummary: s\nupdated: d\nnote: !<!a,b> x\n---\n",
         "---\nstatus: open\nsummary: s\nupdated: d\nnote: !<!a,b> x\n\n---\n"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(round_trip(text), expected) << text;
}

TEST_F(StatusFileTest, FirstClosingLineWinsEvenInsideABlockScalar) {
    // The closing line is searched for in the raw text before any YAML is parsed, so a block
    // scalar cannot shield a line of three dashes.
    auto file = read("---\nstatus: open\nupdated: d\nsummary: |\n  a\n---\nrest\n---\n").value();
    // The front matter ends before the closing line's line feed, so the block has none.
    EXPECT_EQ(file.summary, "a");
    // Once the front matter has ended, a further line of dashes is ordinary body text.
    EXPECT_EQ(file.body, "rest\n---\n");
}

TEST_F(StatusFileTest, AStatusFileLinkedOutOfTheRootIsNotWritten) {
    const auto outside = dir.write("outside.md", "---\nstatus: open\nsummary: x\nupdated: d\n---\n");
    const auto root = dir.mkdir("repo");
    const auto linked = root / "STATUS.md";
    std::filesystem::create_symlink(outside, linked);
    // Reading through the link is allowed; the root is checked when writing.
    auto file = StatusFile::read(linked).value();
    StatusFile::set_summary(file, "changed");
    EXPECT_EQ(StatusFile::write(file, root, linked).error(),
              with_cause("Failed to write " + linked.string(),
                         Error{"Symbolic link leads outside the repository: " + linked.string(), nullptr}));
    // The refusal must come before the target is touched, so its old bytes are compared and not
    // just the error.
    EXPECT_EQ(slurp(outside), "---\nstatus: open\nsummary: x\nupdated: d\n---\n");
}

TEST_F(StatusFileTest, MultiLineSummaryRoundTrips) {
    auto file = read("---\nstatus: open\nsummary: x\nupdated: d\n---\n").value();
    // Written as a plain scalar, the colon followed by a space would be read as a mapping and the
    // final line feed would be dropped, so the writer has to choose a form that keeps both.
    StatusFile::set_summary(file, "first line\nsecond: line\n");
    ASSERT_TRUE(StatusFile::write(file, dir.path(), path));
    EXPECT_EQ(StatusFile::read(path).value().summary, "first line\nsecond: line\n");
}

TEST_F(StatusFileTest, SetStatusValidatesAndTouchUpdatedWritesToday) {
    auto file = read("---\nstatus: open\nsummary: x\nupdated: old\n---\n").value();
    auto refused = StatusFile::set_status(file, "Completed");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Unsupported status `Completed`. Valid values are: proposed, open, completed");
    // A refused status must leave the field as it was; callers can go on using the same
    // StatusFile.
    EXPECT_EQ(file.status, "open");
    ASSERT_TRUE(StatusFile::set_status(file, "completed"));
    EXPECT_EQ(file.status, "completed");
    StatusFile::touch_updated(file);
    EXPECT_EQ(file.updated, today_string());
    StatusFile::set_extra_value(file, "github", yaml::Value{std::uint64_t{5}});
    // Setting a key again replaces its value, so the lookup below finds 6 and not the 5 set
    // before.
    StatusFile::set_extra_value(file, "github", yaml::Value{std::uint64_t{6}});
    EXPECT_EQ(*StatusFile::extra_value(file, "github"), yaml::Value{std::uint64_t{6}});
}

TEST(TodayString, IsTheUtcDate) {
    // The local zone must not matter: east of UTC just after midnight is still yesterday in UTC.
    setenv("TZ", "Etc/GMT-14", 1);
    // tzset makes the C library take up the changed variable. Etc names carry the POSIX sign, so
    // GMT-14 is fourteen hours ahead of UTC: from 10:00 UTC on, the local date is already the next
    // day, and a date taken from local time would be wrong.
    tzset();
    auto today = today_string();
    // The zone belongs to the whole process and would otherwise carry over into later tests.
    unsetenv("TZ");
    tzset();
    EXPECT_TRUE(std::regex_match(today, std::regex(R"(\d{4}-\d{2}-\d{2})"))) << today;
    std::time_t now = std::time(nullptr);
    char expected[16];
    std::strftime(expected, sizeof expected, "%Y-%m-%d", std::gmtime(&now));
    EXPECT_EQ(today, expected);
}

TEST(ValidateStatus, AcceptsExactlyTheVocabulary) {
    for (auto value : STATUS_VALUES) EXPECT_TRUE(validate_status(value));
    // The match is exact: neither letter case nor a leading space is forgiven, and the empty
    // string is no status.
    for (std::string_view value : {"Open", "", " open", "done"}) EXPECT_FALSE(validate_status(value)) << value;
}

}  // namespace
}  // namespace tavrin_workflow::status
