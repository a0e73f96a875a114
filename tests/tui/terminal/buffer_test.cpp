/*
 * Pins down how text and styles land in a Buffer, and how Line and split_lines prepare that text.
 * Most tests make a small buffer, write to it with set_string, set_line or set_style, and read it
 * back through to_lines for the symbols or at for a single cell. The value returned by the writing
 * calls is checked too, since it is the number of columns used. One test turns buffers_equal on
 * itself, to make sure that its failure message names the right cell.
 */
#include "tui/terminal/buffer.h"

#include <gtest/gtest.h>

#include "tui/terminal/buffer_assert.h"
#include "tui/terminal/text.h"

namespace tavrin_workflow::tui::terminal {
namespace {

using testing::buffers_equal;

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

TEST(TerminalBuffer, WritesGlyphsByDisplayWidthAndCountsColumns) {
    struct Case {
        const char* name;
        std::string text;
        std::uint16_t max_width;
        std::vector<std::string> expected;
        std::uint16_t used;
    };
    // Widths are in columns, not bytes or characters. In "ab日x" with a limit of 3, "ab" leaves one
    // column and 日 needs two, so writing stops at 2 columns and the x is not tried, although it
    // would fit.
    const Case cases[] = {
        {"plain", "abc", 10, {"abc   "}, 3},
        {"cut at max width", "abcdef", 4, {"abcd  "}, 4},
        {"cut at the right edge", "abcdefgh", 100, {"abcdef"}, 6},
        {"wide glyphs", "日本", 10, {"日本  "}, 4},
        {"wide glyph that does not fit whole ends the text", "ab日x", 3, {"ab    "}, 2},
        {"combining mark joins the glyph before", "e\u0301x", 10, {"e\u0301x    "}, 2},
    };
    for (const Case& c : cases) {
        // Six columns wide, so a limit of 100 still ends at the edge and reports 6.
        Buffer buffer = Buffer::empty(Rect{0, 0, 6, 1});
        EXPECT_EQ(buffer.set_string(0, 0, c.text, Style{}, c.max_width), c.used) << c.name;
        EXPECT_EQ(buffer.to_lines(), c.expected) << c.name;
    }
}

TEST(TerminalBuffer, WideGlyphLeavesAnEmptyContinuationCell) {
    Buffer buffer = Buffer::empty(Rect{0, 0, 4, 1});
    buffer.set_string(1, 0, "日", style(Color::Red));
    EXPECT_EQ(buffer.at(1, 0).symbol, "日");
    // An empty symbol, not a space: to_lines joins the symbols, and a space here would make the
    // row one column too wide. The cell still carries the glyph's style.
    EXPECT_EQ(buffer.at(2, 0).symbol, "");
    EXPECT_EQ(buffer.at(2, 0).style, style(Color::Red));
    EXPECT_EQ(buffer.at(3, 0).symbol, " ");
}

TEST(TerminalBuffer, OverwritingHalfOfAWideGlyphBlanksTheOtherHalf) {
    Buffer buffer = Buffer::empty(Rect{0, 0, 4, 1});
    buffer.set_string(0, 0, "日本", Style{});
    buffer.set_string(1, 0, "x", Style{});  // the second half of 日
    // Column 0 held the first half of 日 and turns into a space, so the row stays four columns
    // wide: 1 + 1 + 2.
    EXPECT_EQ(buffer.to_lines(), std::vector<std::string>{" x本"});
    buffer.set_string(2, 0, "y", Style{});  // the first half of 本
    EXPECT_EQ(buffer.to_lines(), std::vector<std::string>{" xy "});
}

TEST(TerminalBuffer, OnlyPrintableTextReachesTheCells) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // A std::string, because a string_view cannot be joined to the literals below with +.
    const std::string r(REPLACEMENT);
    // One replacement stands for each rejected character, not for each byte: U+009B takes two
    // bytes and gives one. The explicit length of 3 keeps the NUL in its string, which would
    // otherwise end at "a".
    const Case cases[] = {
        {"tab is one space", "a\tb", "a b"},
        {"escape sequence", "\x1b[31mx", r + "[31mx"},
        {"NUL and BEL", std::string("a\0\a", 3), "a" + r + r},
        {"line feed and carriage return", "a\r\nb", "a" + r + r + "b"},
        {"DEL", "a\x7f", "a" + r},
        {"C1 control (CSI U+009B)", "a\xC2\x9B", "a" + r},
        {"invalid UTF-8", "a\xFF\xC3", "a" + r + r},
        {"combining mark after a control joins its replacement", "\x1b\u0301", r + "\u0301"},
    };
    for (const Case& c : cases) {
        Buffer buffer = Buffer::empty(Rect{0, 0, 8, 1});
        buffer.set_string(0, 0, c.text, Style{});
        std::string row = buffer.to_lines()[0];
        // Drops the padding, so the cases needn't spell it out. For a row of blanks
        // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole row is erased.
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(row, c.expected) << c.name;
    }
}

TEST(TerminalBuffer, ZeroWidthCharacterAtTheStartJoinsTheCellBefore) {
    Buffer buffer = Buffer::empty(Rect{0, 0, 4, 1});
    buffer.set_string(0, 0, "a", Style{});
    // Only the b takes a column. The mark goes into the cell at column 0, left of where writing
    // starts.
    EXPECT_EQ(buffer.set_string(1, 0, "\u0301b", Style{}), 1);
    EXPECT_EQ(buffer.to_lines(), std::vector<std::string>{"a\u0301b  "});
}

TEST(TerminalBuffer, DrawsOnlyInsideItsArea) {
    // Covers columns 2 to 4 and rows 1 to 2; coordinates passed to the buffer are those of the
    // screen, not relative to this corner.
    Buffer buffer = Buffer::empty(Rect{2, 1, 3, 2});
    EXPECT_EQ(buffer.set_string(0, 1, "abc", Style{}), 0);  // left of the area
    EXPECT_EQ(buffer.set_string(2, 3, "abc", Style{}), 0);  // below it
    // Columns 3 and 4 are left, so "ab" is written and c is cut.
    EXPECT_EQ(buffer.set_string(3, 2, "abc", Style{}), 2);
    // Reaches over columns 0 to 3 and rows 0 to 1, of which only (2, 1) and (3, 1) lie in the
    // area. The checks below look at one styled cell and at its neighbours to the right and below.
    buffer.set_style(Rect{0, 0, 4, 2}, style(Color::Red));
    EXPECT_EQ(buffer.to_lines(), (std::vector<std::string>{"   ", " ab"}));
    EXPECT_EQ(buffer.at(3, 1).style, style(Color::Red));
    EXPECT_EQ(buffer.at(4, 1).style, Style{});
    EXPECT_EQ(buffer.at(3, 2).style, Style{});
}

TEST(TerminalBuffer, StylesAreLaidOverTheCellsStyle) {
    Buffer buffer = Buffer::empty(Rect{0, 0, 3, 1});
    buffer.set_string(0, 0, "abc", style(Color::Red, Color::Blue, Modifiers::DIM));
    // A missing background keeps the blue that was there, while the modifiers add up: DIM stays
    // when BOLD is laid over it.
    buffer.set_style(Rect{1, 0, 1, 1}, style(Color::Black, std::nullopt, Modifiers::BOLD));
    EXPECT_EQ(buffer.at(0, 0).style, style(Color::Red, Color::Blue, Modifiers::DIM));
    EXPECT_EQ(buffer.at(1, 0).style, style(Color::Black, Color::Blue, Modifiers::DIM | Modifiers::BOLD));
}

TEST(TerminalBuffer, LineSpansTakeTheLineStyleUnderTheirOwn) {
    const Line line{{Span{"ab", style(Color::Red)}, Span{"cd", style(std::nullopt, std::nullopt, Modifiers::BOLD)}},
                    style(Color::Green, Color::Black)};
    Buffer buffer = Buffer::empty(Rect{0, 0, 5, 1});
    // The line is four columns wide and the limit is 3, so the second span is cut to "c".
    EXPECT_EQ(buffer.set_line(1, 0, line, 3), 3);
    Buffer expected = Buffer::from_lines({" abc "});
    // The span's red wins over the line's green, and the black background comes from the line. The
    // bold span sets no colour and so takes both of the line's.
    expected.set_style(Rect{1, 0, 2, 1}, style(Color::Red, Color::Black));
    expected.set_style(Rect{3, 0, 1, 1}, style(Color::Green, Color::Black, Modifiers::BOLD));
    EXPECT_TRUE(buffers_equal(expected, buffer));
}

TEST(TerminalBuffer, FromLinesAndToLinesRoundTrip) {
    const Buffer buffer = Buffer::from_lines({"ab", "日本x", ""});
    // The widest line sets the width, 2 + 2 + 1 = 5 columns for "日本x", and shorter lines are
    // padded to it.
    EXPECT_EQ(buffer.area, (Rect{0, 0, 5, 3}));
    EXPECT_EQ(buffer.to_lines(), (std::vector<std::string>{"ab   ", "日本x", "     "}));
}

TEST(TerminalBufferAssert, NamesTheFirstCellThatDiffers) {
    Buffer expected = Buffer::from_lines({"abc", "def"});
    Buffer actual = expected;
    actual.set_string(1, 1, "E", style(Color::Cyan, std::nullopt, Modifiers::BOLD));
    const ::testing::AssertionResult result = buffers_equal(expected, actual);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(
                  "first difference at cell (1, 1): expected \"e\" (fg -, bg -), actual \"E\" (fg Cyan, bg - BOLD)"),
              std::string::npos)
        << result.message();
    EXPECT_TRUE(buffers_equal(expected, expected));
}

TEST(TerminalText, LineWidthIsTheSumOfItsSpansDisplayWidths) {
    // 2 + 4 + 1 = 7: the wide glyphs count twice and the combining mark not at all.
    EXPECT_EQ((Line{{Span{"ab", {}}, Span{"日本", {}}, Span{"e\u0301", {}}}, {}}).width(), 7u);
    EXPECT_EQ(Line{}.width(), 0u);
}

TEST(TerminalText, LineBreaksInsideSpansAreDropped) {
    const Line line{{Span{"a\nb", style(Color::Red)}, Span{"c\r\nd\n", {}}}, {}};
    // Both \r and \n go, while the spans keep their number and their styles.
    EXPECT_EQ(without_line_breaks(line), (Line{{Span{"ab", style(Color::Red)}, Span{"cd", {}}}, {}}));
}

TEST(TerminalText, SplitLinesMakesOneLinePerLineOfText) {
    const Style dim = style(std::nullopt, std::nullopt, Modifiers::DIM);
    const auto texts = [](const std::vector<Line>& lines) {
        std::vector<std::string> out;
        // at throws on a line without spans, so a blank line has to hold one span with empty text.
        for (const Line& line : lines) out.push_back(line.spans.at(0).text);
        return out;
    };
    // "\r\n" is a single break, the blank line is kept, and the final "\n" opens no further line.
    EXPECT_EQ(texts(split_lines("one\r\n\ntwo\n", dim)), (std::vector<std::string>{"one", "", "two"}));
    // The style given goes to the span; the line's own style stays at the default.
    EXPECT_EQ(split_lines("x", dim), (std::vector<Line>{Line{{Span{"x", dim}}, {}}}));
    EXPECT_EQ(texts(split_lines("")), std::vector<std::string>{""});
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
