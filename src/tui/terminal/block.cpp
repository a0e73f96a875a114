/*
 * Computes the area a frame leaves free and draws the frame into a buffer. The two functions share
 * no state: one only does arithmetic on the rectangle, the other clips to the buffer, then
 * overwrites cells in layers: lines, corners, title.
 */
#include "tui/terminal/block.h"

namespace tavrin_workflow::tui::terminal {

Rect inner(const Block& block, Rect area) {
    if (block.borders == Borders::All) return area.inner(1, 1);
    Rect result = area;
    // A height of 0 is kept, since taking 1 from it would wrap to 65535.
    if (area.height > 0) {
        result.y = area.y + 1;
        result.height = area.height - 1;
    }
    return result;
}

void render(const Block& block, Rect area, Buffer& buffer) {
    area = area.intersection(buffer.area);
    // An empty area must leave here: with an edge at 0 the subtractions below would wrap.
    if (area.empty()) return;
    const Style& style = block.border_style;
    const std::uint16_t last_column = area.right() - 1, last_row = area.bottom() - 1;

    for (std::uint16_t x = area.left(); x < area.right(); ++x) {
        buffer.set_string(x, area.top(), "─", style);
        if (block.borders == Borders::All) buffer.set_string(x, last_row, "─", style);
    }
    if (block.borders == Borders::All) {
        for (std::uint16_t y = area.top(); y < area.bottom(); ++y) {
            buffer.set_string(area.left(), y, "│", style);
            buffer.set_string(last_column, y, "│", style);
        }
        // Corners overwrite the line ends, so they come after both loops.
        buffer.set_string(area.left(), area.top(), "┌", style);
        buffer.set_string(last_column, area.top(), "┐", style);
        buffer.set_string(area.left(), last_row, "└", style);
        buffer.set_string(last_column, last_row, "┘", style);
    }

    if (block.title.empty()) return;
    const std::uint16_t side = block.borders == Borders::All ? 1 : 0;
    // A bordered width of 10 leaves the title 8 columns; a width of 1 would give -1, which turns
    // into a limit of 65535.
    if (area.width <= 2 * side) return;
    buffer.set_string(area.left() + side, area.top(), block.title, style, area.width - 2 * side);
}

}  // namespace tavrin_workflow::tui::terminal
