/*
 * Checks how a List is drawn: which entries are visible, where the selection marker goes, and how
 * rows are cut and highlighted. Most tests build a list, render it into a small Buffer and compare
 * the rows, with two_row_list and rows_for_items producing matching input and expected output. The
 * position follows from the selection and the height alone, as no scroll offset is kept from one
 * frame to the next.
 */
#include "tui/terminal/list.h"

#include <gtest/gtest.h>

#include <string>

#include "tui/terminal/buffer_assert.h"

namespace tavrin_workflow::tui::terminal {
namespace {

using testing::buffers_equal;

const Style DIM = style(std::nullopt, std::nullopt, Modifiers::DIM);
const Style HIGHLIGHT = style(Color::Black, Color::Cyan, Modifiers::BOLD);

/// Entries of two rows: "item N" and a dimmed "detail N", N from 1.
List two_row_list(std::size_t count, std::size_t selected) {
    List list{{}, selected, HIGHLIGHT, "> "};
    for (std::size_t n = 1; n <= count; ++n)
        list.items.push_back(ListItem{{Line{{Span{"item " + std::to_string(n), {}}}, {}},
                                       Line{{Span{"detail " + std::to_string(n), DIM}}, {}}}});
    return list;
}

// Counts entries from 1, with first and last both included, unlike List::selected, which is an
// index from 0. The marker stands on an entry's first row only; its second row is indented by the
// same two columns.
std::vector<std::string> rows_for_items(std::size_t first, std::size_t last, std::size_t selected) {
    std::vector<std::string> rows;
    for (std::size_t n = first; n <= last; ++n) {
        std::string item = (n == selected ? "> item " : "  item ") + std::to_string(n);
        std::string detail = "  detail " + std::to_string(n);
        // Pads to the 12 columns of the buffers used below. The longest text, "  detail 30", has
        // 11, so resize doesn't cut anything.
        item.resize(12, ' ');
        detail.resize(12, ' ');
        rows.push_back(item);
        rows.push_back(detail);
    }
    return rows;
}

TEST(TerminalList, ScrollsByWholeEntriesFromAFreshStartEachFrame) {
    struct Case {
        std::size_t selected;  // index
        std::size_t first_shown, last_shown;  // numbers from 1
    };
    // Ten rows hold five entries. Index 7 is the 8th entry, and with it at the bottom the first
    // one shown is 8 - 4 = 4. Up to index 4 the list stays at its start.
    const Case cases[] = {
        {7, 4, 8},    // the 8th at the bottom
        {2, 1, 5},    // the 3rd fits from the start
        {4, 1, 5},    // the 5th just fits
        {5, 2, 6},
        {29, 26, 30},
    };
    for (const Case& c : cases) {
        const List list = two_row_list(30, c.selected);
        // first_shown returns an index, so 1 is taken off the number in the case.
        EXPECT_EQ(first_shown(list, 10), c.first_shown - 1) << c.selected;
        Buffer buffer = Buffer::empty(Rect{0, 0, 12, 10});
        render(list, buffer.area, buffer);
        EXPECT_EQ(buffer.to_lines(), rows_for_items(c.first_shown, c.last_shown, c.selected + 1)) << c.selected;
    }
}

TEST(TerminalList, EntryTallerThanTheAreaStartsAtItsFirstRow) {
    // The selected entry has three rows and the area two, so its last row is cut and the marker
    // stays in view. The entry before it is scrolled out.
    List list{{ListItem{{Line{{Span{"a", {}}}, {}}}},
               ListItem{{Line{{Span{"b1", {}}}, {}}, Line{{Span{"b2", {}}}, {}}, Line{{Span{"b3", {}}}, {}}}}},
              1, HIGHLIGHT, "> "};
    Buffer buffer = Buffer::empty(Rect{0, 0, 4, 2});
    render(list, buffer.area, buffer);
    EXPECT_EQ(buffer.to_lines(), (std::vector<std::string>{"> b1", "  b2"}));
}

TEST(TerminalList, HighlightIsLaidOverTheSelectedEntrysWholeRows) {
    const List list = two_row_list(2, 1);
    // Placed away from the origin, so that a render that forgot to add the area's corner would
    // show up here.
    Buffer buffer = Buffer::empty(Rect{2, 1, 12, 4});
    render(list, buffer.area, buffer);

    Buffer expected = Buffer::empty(buffer.area);
    const std::vector<std::string> rows = rows_for_items(1, 2, 2);
    for (std::uint16_t y = 0; y < 4; ++y) expected.set_string(2, 1 + y, rows[y], Style{});
    // The dimmed text begins at column 4, after the indent, and "detail 1" is 8 columns wide. Each
    // entry takes two rows, which puts the details on rows 2 and 4.
    expected.set_style(Rect{4, 2, 8, 1}, DIM);
    expected.set_style(Rect{4, 4, 8, 1}, DIM);
    // Has to come after the dimming: the highlight is laid over the text's own style and replaces
    // its colours, while DIM remains beside BOLD.
    expected.set_style(Rect{2, 3, 12, 2}, HIGHLIGHT);
    EXPECT_TRUE(buffers_equal(expected, buffer));
    EXPECT_EQ(buffer.at(4, 4).style, style(Color::Black, Color::Cyan, Modifiers::BOLD | Modifiers::DIM));
    EXPECT_EQ(buffer.at(13, 4).style, HIGHLIGHT);  // past the text, to the right edge
}

TEST(TerminalList, RowsAreCutNeverWrappedAndLineBreaksJoin) {
    struct Case {
        std::uint16_t width;
        std::vector<std::string> expected;
    };
    // The marker's two columns come off the width first: at 8 there are 6 left, enough for "first
    // " and "one-tw". At width 1 the marker itself is cut. A line break inside a span disappears,
    // so "sec\nond" reads "second".
    const Case cases[] = {
        {14, {"> first second", "  one-two     "}},
        {8, {"> first ", "  one-tw"}},
        {3, {"> f", "  o"}},
        {2, {"> ", "  "}},
        {1, {">", " "}},
    };
    for (const Case& c : cases) {
        const List list{{ListItem{{Line{{Span{"first ", {}}, Span{"sec\nond", {}}}, {}}}},
                         ListItem{{Line{{Span{"one-\r\ntwo", {}}}, {}}}}},
                        0, HIGHLIGHT, "> "};
        Buffer buffer = Buffer::empty(Rect{0, 0, c.width, 3});
        render(list, buffer.area, buffer);
        std::vector<std::string> expected = c.expected;
        // Two entries of one row each in an area three rows high leave the last row blank.
        expected.push_back(std::string(c.width, ' '));
        EXPECT_EQ(buffer.to_lines(), expected) << c.width;
    }
}

TEST(TerminalList, WithoutASelectionNothingIsIndented) {
    List list = two_row_list(1, 0);
    // With no selection at all, neither the marker's columns nor the highlight appear, and the
    // text starts at column 0.
    list.selected.reset();
    Buffer buffer = Buffer::empty(Rect{0, 0, 8, 2});
    render(list, buffer.area, buffer);
    EXPECT_EQ(buffer.to_lines(), (std::vector<std::string>{"item 1  ", "detail 1"}));
    EXPECT_EQ(buffer.at(0, 0).style, Style{});
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
