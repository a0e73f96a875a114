#include "tui/terminal/layout.h"

#include <gtest/gtest.h>

namespace tavrin_workflow::tui::terminal {
namespace {

std::vector<std::uint16_t> widths(const std::vector<Rect>& parts) {
    std::vector<std::uint16_t> out;
    for (const Rect& part : parts) out.push_back(part.width);
    return out;
}

TEST(TerminalLayout, PanesAtSeveralWidths) {
    struct Case {
        std::uint16_t width;
        std::vector<std::uint16_t> expected;
    };
    const Case cases[] = {
        {120, {18, 40, 62}},  // the extra space goes to the minimum
        {98, {18, 40, 40}},   // exactly enough
        {80, {18, 22, 40}},   // lengths shrink from the last one
        {50, {10, 0, 40}},
        {40, {0, 0, 40}},
        {1, {0, 0, 1}},       // not even the minimum fits
        {0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> parts =
            split(Rect{0, 0, c.width, 28}, Direction::Horizontal, {Length{18}, Length{40}, Min{40}});
        EXPECT_EQ(widths(parts), c.expected) << c.width;
        std::uint16_t x = 0;
        for (const Rect& part : parts) {
            EXPECT_EQ(part.x, x) << c.width;
            EXPECT_EQ(part.y, 0);
            EXPECT_EQ(part.height, 28);
            x += part.width;
        }
    }
}

TEST(TerminalLayout, VerticalSplitPacksFromTheTopOfTheArea) {
    struct Case {
        std::uint16_t height;
        Rect top, bottom;
    };
    const Case cases[] = {
        {30, {3, 5, 120, 28}, {3, 33, 120, 2}},
        {3, {3, 5, 120, 1}, {3, 6, 120, 2}},
        {2, {3, 5, 120, 1}, {3, 6, 120, 1}},
        {1, {3, 5, 120, 1}, {3, 6, 120, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> parts = split(Rect{3, 5, 120, c.height}, Direction::Vertical, {Min{1}, Length{2}});
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0], c.top) << c.height;
        EXPECT_EQ(parts[1], c.bottom) << c.height;
    }
}

TEST(TerminalLayout, SeveralMinimumsShareTheRest) {
    // 7 left over: 3 each, and the one that does not divide to the first.
    EXPECT_EQ(widths(split(Rect{0, 0, 12, 1}, Direction::Horizontal, {Min{2}, Length{2}, Min{1}})),
              (std::vector<std::uint16_t>{6, 2, 4}));
    // Without a minimum the rest stays unused at the end.
    EXPECT_EQ(widths(split(Rect{0, 0, 11, 1}, Direction::Horizontal, {Length{2}, Length{3}})),
              (std::vector<std::uint16_t>{2, 3}));
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
