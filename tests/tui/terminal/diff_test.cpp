/*
 * Checks the two steps that bring a new frame to the terminal: diff lists the cells that differ
 * between two buffers, and write_changes encodes that list as escape sequences. The encoding tests
 * go through encoded, which collects the bytes in a memory Output. Both steps have to agree that a
 * wide glyph is one change covering two columns.
 */
#include "tui/terminal/diff.h"

#include <gtest/gtest.h>

#include "tui/terminal/backend.h"

namespace tavrin_workflow::tui::terminal {
namespace {

const Style RED = style(Color::Red);

TEST(TerminalDiff, ListsOnlyTheCellsThatChanged) {
    const Buffer previous = Buffer::from_lines({"abc", "def"});
    Buffer next = previous;
    next.set_string(1, 0, "X", Style{});
    next.set_style(Rect{2, 1, 1, 1}, RED);
    // Changes come row by row from the left, and a cell whose style alone differs is listed with
    // its symbol.
    EXPECT_EQ(diff(previous, next),
              (std::vector<CellChange>{{1, 0, Cell{"X", {}}}, {2, 1, Cell{"f", RED}}}));
    EXPECT_TRUE(diff(next, next).empty());
}

TEST(TerminalDiff, WideGlyphIsOneChangeAndItsReplacementTwo) {
    const Buffer narrow = Buffer::from_lines({"abc"});
    const Buffer wide = Buffer::from_lines({"日c"});
    // Column 1 also changes, from "b" to the empty continuation cell, but gets no entry because
    // drawing 日 covers it. The other way round both columns need their own glyph.
    EXPECT_EQ(diff(narrow, wide), (std::vector<CellChange>{{0, 0, Cell{"日", {}}}}));
    EXPECT_EQ(diff(wide, narrow), (std::vector<CellChange>{{0, 0, Cell{"a", {}}}, {1, 0, Cell{"b", {}}}}));
}

TEST(TerminalDiff, AnotherAreaChangesEveryCell) {
    const Buffer previous = Buffer::empty(Rect{0, 0, 2, 1});
    const Buffer next = Buffer::empty(Rect{0, 0, 1, 2});
    // Both cells are listed although they are blank like the old ones: with another area the old
    // content doesn't count.
    EXPECT_EQ(diff(previous, next), (std::vector<CellChange>{{0, 0, Cell{}}, {0, 1, Cell{}}}));
}

std::string encoded(const std::vector<CellChange>& changes) {
    Output output = Output::memory();
    write_changes(output, changes);
    EXPECT_TRUE(output.flush());
    return output.contents();
}

TEST(TerminalEncode, MovesTheCursorOnlyWhereChangesAreNotContiguous) {
    EXPECT_EQ(encoded({}), "");
    // Cursor positions are row first and start at 1, so cell (3, 0) becomes "1;4H". The b needs no
    // move, since writing a already left the cursor there.
    EXPECT_EQ(encoded({{0, 0, Cell{"a", {}}}, {1, 0, Cell{"b", {}}}, {3, 0, Cell{"c", {}}}, {0, 1, Cell{"d", {}}}}),
              "\x1b[1;1Hab\x1b[1;4Hc\x1b[2;1Hd");
    // A wide glyph moves the cursor two columns.
    EXPECT_EQ(encoded({{0, 0, Cell{"日", {}}}, {2, 0, Cell{"x", {}}}}), "\x1b[1;1H日x");
}

TEST(TerminalEncode, SwitchesStyleOnlyWhereItChangesAndEndsInTheDefault) {
    struct Case {
        const char* name;
        std::vector<Style> styles;
        std::string expected;
    };
    // Only the difference from the style before is written: with bold, dim and italic already on,
    // the next cell adds just 4 and 9. Nothing here turns off a single modifier, so dropping one
    // resets with 0 and then has to state the red again. The closing reset is left out when the
    // last style is the default already, as after "39;49".
    const Case cases[] = {
        {"default style writes no SGR", {Style{}, Style{}}, "\x1b[1;1Hab"},
        {"normal colours", {style(Color::Black, Color::Cyan), style(Color::Black, Color::Cyan)},
         "\x1b[1;1H\x1b[30;46mab\x1b[0m"},
        {"bright colours", {style(Color::DarkGray, Color::White), style(Color::LightRed, Color::LightYellow)},
         "\x1b[1;1H\x1b[90;107ma\x1b[91;103mb\x1b[0m"},
        {"modifiers", {style(std::nullopt, std::nullopt, Modifiers::BOLD | Modifiers::DIM | Modifiers::ITALIC),
                       style(std::nullopt, std::nullopt, 31)},
         "\x1b[1;1H\x1b[1;2;3ma\x1b[4;9mb\x1b[0m"},
        {"dropping a modifier starts over", {style(Color::Red, std::nullopt, Modifiers::BOLD), RED},
         "\x1b[1;1H\x1b[1;31ma\x1b[0;31mb\x1b[0m"},
        {"back to the default colours", {style(Color::Red, Color::Blue), Style{}}, "\x1b[1;1H\x1b[31;44ma\x1b[39;49mb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded({{0, 0, Cell{"a", c.styles[0]}}, {1, 0, Cell{"b", c.styles[1]}}}), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
