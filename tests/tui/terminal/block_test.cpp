/*
 * Checks how a bordered block with a title is drawn into a cell buffer, and which area it leaves
 * for content. Drawing is compared as whole rows of text, or cell by cell with styles where colour
 * matters.
 */
#include "tui/terminal/block.h"

#include <gtest/gtest.h>

#include "tui/terminal/buffer_assert.h"

namespace tavrin_workflow::tui::terminal {
namespace {

using testing::buffers_equal;

const Style CYAN = style(Color::Cyan);

TEST(TerminalBlock, AllBordersWithTitleAtSeveralWidths) {
    struct Case {
        std::uint16_t width;
        std::vector<std::string> expected;
    };
    // The title gets the width less the two corners: width 12 leaves ten cells, eight for
    // "Statuses" and two for the line, while width 6 leaves four, hence "Stat".
    const Case cases[] = {
        {12, {"┌Statuses──┐", "│          │", "└──────────┘"}},
        {10, {"┌Statuses┐", "│        │", "└────────┘"}},
        {6, {"┌Stat┐", "│    │", "└────┘"}},
        {2, {"┌┐", "││", "└┘"}},
        {1, {"┐", "│", "┘"}},  // no room: where corners meet, the later one wins
    };
    for (const Case& c : cases) {
        Buffer buffer = Buffer::empty(Rect{0, 0, c.width, 3});
        render(Block{Borders::All, {}, "Statuses"}, buffer.area, buffer);
        EXPECT_EQ(buffer.to_lines(), c.expected) << c.width;
    }
}

TEST(TerminalBlock, TitleTakesTheBorderStyleAndInsideStaysUntouched) {
    Buffer buffer = Buffer::from_lines({"......", "......", "......", "......"});
    // The block is smaller than the buffer, so the dots around it reveal any drawing outside its
    // area.
    render(Block{Borders::All, CYAN, "Hi"}, Rect{1, 0, 4, 3}, buffer);
    Buffer expected = Buffer::from_lines({".┌Hi┐.", ".│..│.", ".└──┘.", "......"});
    expected.set_style(Rect{1, 0, 4, 3}, CYAN);
    // The style was set on the full rectangle, so the two inside cells go back to the default.
    expected.at(2, 1).style = expected.at(3, 1).style = Style{};
    EXPECT_TRUE(buffers_equal(expected, buffer));
}

TEST(TerminalBlock, OnlyATopBorderPutsTheTitleAtTheLeftEnd) {
    Buffer buffer = Buffer::empty(Rect{0, 0, 8, 2});
    render(Block{Borders::Top, {}, "Help"}, buffer.area, buffer);
    EXPECT_EQ(buffer.to_lines(), (std::vector<std::string>{"Help────", "        "}));
}

TEST(TerminalBlock, InnerIsTheAreaLessTheBorders) {
    // Each border takes one cell: x goes from 18 to 19 and width from 40 to 38.
    EXPECT_EQ(inner(Block{}, Rect{18, 0, 40, 28}), (Rect{19, 1, 38, 26}));
    EXPECT_EQ(inner(Block{.borders = Borders::Top}, Rect{0, 28, 120, 2}), (Rect{0, 29, 120, 1}));
    // One column cannot hold two side borders, so the result must be empty and not wrap below
    // zero.
    EXPECT_TRUE(inner(Block{}, Rect{5, 5, 1, 2}).empty());
    EXPECT_TRUE(inner(Block{.borders = Borders::Top}, Rect{0, 0, 10, 1}).empty());
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
