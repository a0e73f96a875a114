/*
 * Checks how a Paragraph breaks its lines into display rows and how render places those rows in a
 * Buffer. display_rows does the wrapping and can be told how many rows are wanted; render adds
 * scrolling and the limits of the area. Widths are display columns throughout, so wide glyphs and
 * zero-width characters get cases of their own. One test measures allocations, to keep the cost of
 * a huge line tied to the rows that are shown.
 */
#include "tui/terminal/paragraph.h"

#include <gtest/gtest.h>

#include "support/allocations.h"
#include "tui/terminal/buffer_assert.h"

namespace tavrin_workflow::tui::terminal {
namespace {

using testing::buffers_equal;

// Joins the spans of each row, since a row may hold several when styles change within it. Styles
// are lost here and have to be checked on the rows themselves.
std::vector<std::string> texts(const std::vector<Line>& rows) {
    std::vector<std::string> out;
    for (const Line& row : rows) {
        std::string text;
        for (const Span& span : row.spans) text += span.text;
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> wrapped(const std::vector<std::string>& lines, std::uint16_t width) {
    Paragraph paragraph;
    for (const std::string& line : lines) paragraph.lines.push_back(Line{{Span{line, {}}}, {}});
    return texts(display_rows(paragraph, width));
}

using Rows = std::vector<std::string>;

TEST(TerminalParagraph, WrapsBetweenWordsAtSeveralWidths) {
    const std::string text = "The quick brown fox jumps";
    struct Case {
        std::uint16_t width;
        Rows expected;
    };
    // At width 10 "The quick" takes 9 columns and " brown" would make 15, so a new row starts and
    // the space at the break is dropped. At width 3 "quick" is split into "qui" and "ck", and the
    // one column left after "ck" isn't filled with part of the next word.
    const Case cases[] = {
        {40, {"The quick brown fox jumps"}},
        {15, {"The quick brown", "fox jumps"}},
        {10, {"The quick", "brown fox", "jumps"}},
        {5, {"The", "quick", "brown", "fox", "jumps"}},
        {3, {"The", "qui", "ck", "bro", "wn", "fox", "jum", "ps"}},  // longer words are split
        {1, {"T", "h", "e", "q", "u", "i", "c", "k", "b", "r", "o", "w", "n", "f", "o", "x", "j", "u", "m", "p", "s"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped({text}, c.width), c.expected) << c.width;
}

TEST(TerminalParagraph, KeepsLeadingWhiteSpaceOfEachLine) {
    struct Case {
        const char* name;
        Rows lines;
        std::uint16_t width;
        Rows expected;
    };
    // Indentation is shortened when a word needs the room: six spaces and "word" make 10 columns,
    // so at width 6 two spaces stay. A word too long for any row doesn't start a new one but fills
    // the current row: "ab " leaves 3 columns for "ver". For wide glyphs at width 5, two take 4
    // columns and a third would need 6, which leaves the last column empty.
    const Case cases[] = {
        {"indentation stays on the first row", {"    code here and more"}, 12, {"    code", "here and", "more"}},
        {"white space at a break is dropped", {"aaaa     bb"}, 6, {"aaaa", "bb"}},
        {"indentation gives way to a word", {"      word"}, 6, {"  word"}},
        {"each line on its own, empty ones kept", {"a b", "", "  c"}, 10, {"a b", "", "  c"}},
        {"only white space", {"        "}, 5, {"     "}},
        {"a word longer than the row starts after the space", {"ab verylongword"}, 6, {"ab ver", "ylongw", "ord"}},
        {"wide glyphs are whole", {"日本語 日本"}, 5, {"日本", "語", "日本"}},
        {"a glyph wider than the row is skipped", {"日a"}, 1, {"a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped(c.lines, c.width), c.expected) << c.name;
}

TEST(TerminalParagraph, LongRunsOfWhiteSpaceKeepOnlyWhatFitsARow) {
    // A document can start a line with any amount of white space (an entity
    // for a space, an ideographic space); only what fits a row stays.
    const std::string spaces(100000, ' ');
    std::string ideographic;
    for (int i = 0; i < 100000; ++i) ideographic += "\u3000";
    // Of 100000 spaces six stay beside the four letters of "word"; ideographic spaces are two
    // columns wide, so three of them stay. White space between x and y falls at a break and
    // vanishes, but at the end of a line it fills the row: y and 9 spaces.
    EXPECT_EQ(wrapped({spaces + "word", ideographic + "word", "x" + spaces + "y" + spaces}, 10),
              (Rows{"      word", "\u3000\u3000\u3000word", "x", "y         "}));
}

TEST(TerminalParagraph, ALongLineCostsOnlyTheRowsShown) {
    std::string words;
    while (words.size() < 10 * 1024 * 1024) words += "word ";
    const std::string one_word(10 * 1024 * 1024, 'w');
    // Built before the measurement starts, so that copying the text into the spans doesn't count.
    const Paragraph word_line{{Line{{Span{words, {}}}, {}}}};
    const Paragraph long_word_line{{Line{{Span{"a", {}}, Span{one_word, {}}}, {}}}};
    std::vector<Line> word_rows, long_word_rows;
    Buffer buffer = Buffer::empty(Rect{0, 0, 8, 1});
    // Twenty megabytes in, 28 short rows out: the line may be copied once,
    // never once per row or per glyph.
    const std::size_t allocated = ::tavrin_workflow::testing::bytes_allocated_by([&] {
        word_rows = display_rows(word_line, 12, 28);
        long_word_rows = display_rows(long_word_line, 12, 28);
        buffer.set_string(0, 0, one_word, Style{});
    });
    // The limit is about 60 MiB. Copying the rest of the text for each of the 28 rows would take
    // far more, as one such copy is already 10 MiB.
    EXPECT_LT(allocated, 3 * (words.size() + one_word.size()));
    // "word word" takes 9 of the 12 columns, and a third word would need 14.
    EXPECT_EQ(texts(word_rows), Rows(28, "word word"));
    Rows expected(28, std::string(12, 'w'));
    // Spans that touch form one word, so the a shares its row with the first 11 letters of the
    // next span.
    expected[0] = "a" + std::string(11, 'w');
    EXPECT_EQ(texts(long_word_rows), expected);
    EXPECT_EQ(buffer.to_lines(), Rows{"wwwwwwww"});
}

TEST(TerminalParagraph, KeepsStylesAcrossWrapsAndJoinsLineBreaksInsideSpans) {
    const Style bold = style(std::nullopt, std::nullopt, Modifiers::BOLD);
    // "twothree" runs across both a span boundary and a line break and still counts as one word,
    // which fits width 8 exactly. Neither place may be used to wrap.
    const Paragraph paragraph{{Line{{Span{"one tw", bold}, Span{"o\nthree", style(Color::Red)}}, style(Color::Green)}}};
    const std::vector<Line> rows = display_rows(paragraph, 8);
    EXPECT_EQ(texts(rows), (Rows{"one", "twothree"}));
    // An ASSERT, because rows[1] below would read past the end if there were fewer rows.
    ASSERT_EQ(rows.size(), 2u);
    // The line's style is already merged in: the bold span has no colour and takes the green,
    // while the other keeps its red.
    EXPECT_EQ(rows[1].spans,
              (std::vector<Span>{Span{"tw", style(Color::Green, std::nullopt, Modifiers::BOLD)},
                                 Span{"othree", style(Color::Red)}}));
}

TEST(TerminalParagraph, AZeroWidthCharacterOpeningASpanIsMeasuredWithTheGlyphBeforeIt) {
    const Style code = style(Color::Yellow);
    struct Case {
        const char* name;
        std::vector<Span> spans;
        Rows expected;
    };
    // At width 8; a variation selector makes a one-column glyph two columns wide.
    const Case cases[] = {
        {"widened past the edge", {Span{"abcdefg#", code}, Span{"\uFE0F", {}}}, {"abcdefg ", "#\uFE0F      "}},
        {"widened and still fits", {Span{"abcdef#", code}, Span{"\uFE0F", {}}}, {"abcdef#\uFE0F", "        "}},
        {"a combining mark keeps the width", {Span{"abcdefg", code}, Span{"e\u0301", {}}, Span{"\u0301", code}},
         {"abcdefge\u0301\u0301", "        "}},
    };
    for (const Case& c : cases) {
        Buffer buffer = Buffer::empty(Rect{0, 0, 8, 2});
        render(Paragraph{{Line{c.spans, {}}}}, buffer.area, buffer);
        EXPECT_EQ(buffer.to_lines(), c.expected) << c.name;
    }
}

TEST(TerminalParagraph, ScrollSkipsDisplayRows) {
    const Paragraph base{{Line{{Span{"one two three four", {}}}, {}}, Line{{Span{"five", {}}}, {}}}};
    struct Case {
        std::uint16_t scroll;
        Rows expected;
    };
    // At width 5 each word has a row of its own, five in all, because even "one two" needs 7
    // columns. Scroll counts these rows and not the two lines of the paragraph. From 5 on nothing
    // is left to show, up to 65535, the largest value a std::uint16_t can hold.
    const Case cases[] = {
        {0, {"one  ", "two  ", "three"}},
        {2, {"three", "four ", "five "}},
        {4, {"five ", "     ", "     "}},
        {5, {"     ", "     ", "     "}},
        {65535, {"     ", "     ", "     "}},
    };
    for (const Case& c : cases) {
        Paragraph paragraph = base;
        paragraph.scroll = c.scroll;
        Buffer buffer = Buffer::empty(Rect{0, 0, 5, 3});
        render(paragraph, buffer.area, buffer);
        EXPECT_EQ(buffer.to_lines(), c.expected) << c.scroll;
    }
}

TEST(TerminalParagraph, WithoutWrapRowsAreCutAtTheRightEdge) {
    const Paragraph paragraph{{Line{{Span{"Tab focus | j/k move", {}}}, {}}, Line{{Span{"x\ny", {}}}, {}}},
                              Wrap::None};
    // Filled with dots to reveal which cells render touches. Columns 0 and 9 lie outside the area,
    // and the dots after "xy" and on the third row show that unused cells inside it are not
    // blanked either.
    Buffer buffer = Buffer::from_lines({"..........", "..........", ".........."});
    render(paragraph, Rect{1, 0, 8, 3}, buffer);
    EXPECT_TRUE(buffers_equal(Buffer::from_lines({".Tab focu.", ".xy.......", ".........."}), buffer));
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
