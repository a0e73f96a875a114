/*
 * Draws entries of one or more rows into a buffer, scrolled just far enough to show the selected
 * one. No scroll position is stored: it is worked out from the selection and the height on each
 * call. A selection past the end counts as the last entry, both for scrolling and for
 * highlighting.
 */
#include "tui/terminal/list.h"

#include <algorithm>

#include "platform/text.h"

namespace tavrin_workflow::tui::terminal {

std::size_t first_shown(const List& list, std::uint16_t height) {
    if (!list.selected || list.items.empty()) return 0;
    const std::size_t selected = std::min(*list.selected, list.items.size() - 1);
    std::size_t first = 0;
    std::size_t rows = 0;
    // Counts the rows down to the end of the selected entry, then drops entries from the top until
    // they fit. With entries of 2, 3 and 2 rows, the last selected and a height of 5, the 7 rows
    // become 5 and the result is 1.
    for (std::size_t i = 0; i <= selected; ++i) rows += list.items[i].lines.size();
    while (rows > height && first < selected) rows -= list.items[first++].lines.size();
    return first;
}

void render(const List& list, Rect area, Buffer& buffer) {
    // Clipping comes first so that scrolling is worked out for the rows that can really be drawn.
    area = area.intersection(buffer.area);
    if (area.empty() || list.items.empty()) return;

    const bool any_selected = list.selected.has_value();
    const std::size_t selected = std::min(list.selected.value_or(0), list.items.size() - 1);
    // The cap at the area's width keeps `area.width - indent` below from going negative.
    const std::uint16_t indent =
        any_selected
            ? static_cast<std::uint16_t>(std::min<std::size_t>(text::display_width(list.highlight_symbol), area.width))
            : 0;
    const std::string blank(indent, ' ');

    std::uint16_t y = area.top();
    for (std::size_t i = first_shown(list, area.height); i < list.items.size() && y < area.bottom(); ++i) {
        const bool is_selected = any_selected && selected == i;
        bool first_row = true;
        for (const Line& line : list.items[i].lines) {
            if (y >= area.bottom()) break;
            buffer.set_string(area.left(), y, is_selected && first_row ? list.highlight_symbol : blank, Style{}, indent);
            buffer.set_line(area.left() + indent, y, without_line_breaks(line), area.width - indent);
            if (is_selected) buffer.set_style(Rect{area.left(), y, area.width, 1}, list.highlight_style);
            first_row = false;
            ++y;
        }
    }
}

}  // namespace tavrin_workflow::tui::terminal
