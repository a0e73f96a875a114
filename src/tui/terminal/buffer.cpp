/*
 * Holds a grid of styled cells and draws text into it by display width. Drawing goes through
 * `set_string`, which cuts the text into glyphs and keeps each wide glyph paired with the empty
 * cell after it; `set_line` chains it over spans, and `from_lines` over rows. Styles are patched
 * onto what a cell already has, so attributes the new style leaves unset can show through from
 * earlier drawing.
 */
#include "tui/terminal/buffer.h"

#include <algorithm>
#include <optional>

#include "platform/text.h"
#include "tui/terminal/glyph.h"

namespace tavrin_workflow::tui::terminal {

Buffer Buffer::empty(Rect area) { return Buffer{area, std::vector<Cell>(area.area())}; }

Buffer Buffer::from_lines(const std::vector<std::string>& lines) {
    std::size_t width = 0;
    for (const std::string& line : lines) width = std::max(width, text::display_width(line));
    Buffer buffer = empty(Rect{0, 0, static_cast<std::uint16_t>(std::min<std::size_t>(width, 0xFFFF)),
                               static_cast<std::uint16_t>(std::min<std::size_t>(lines.size(), 0xFFFF))});
    for (std::uint16_t y = 0; y < buffer.area.height; ++y) buffer.set_string(0, y, lines[y], Style{});
    return buffer;
}

std::vector<std::string> Buffer::to_lines() const {
    std::vector<std::string> lines;
    for (std::uint16_t y = area.top(); y < area.bottom(); ++y) {
        std::string row;
        for (std::uint16_t x = area.left(); x < area.right(); ++x) row += at(x, y).symbol;
        lines.push_back(std::move(row));
    }
    return lines;
}

std::size_t Buffer::index_of(std::uint16_t x, std::uint16_t y) const {
    // Nothing is checked here: the position must lie inside `area`. With `area` at (10, 5) and 20
    // wide, (12, 6) gives 1 * 20 + 2 = 22.
    return std::size_t{static_cast<std::uint16_t>(y - area.y)} * area.width + static_cast<std::uint16_t>(x - area.x);
}

Cell& Buffer::at(std::uint16_t x, std::uint16_t y) { return cells[index_of(x, y)]; }

const Cell& Buffer::at(std::uint16_t x, std::uint16_t y) const { return cells[index_of(x, y)]; }

std::uint16_t Buffer::set_string(std::uint16_t x, std::uint16_t y, std::string_view text, Style style,
                                 std::uint16_t max_width) {
    if (!area.contains(x, y)) return 0;
    // `contains` has ensured that x is left of `right()`, so the difference is at least 1.
    const std::uint16_t limit = std::min<std::uint16_t>(max_width, area.right() - x);
    // Steps left from a continuation to the cell that holds its wide glyph, stopping at the area's
    // left edge.
    const auto base_of = [&](std::uint16_t column) {
        while (column > area.left() && at(column, y).symbol.empty()) --column;
        return column;
    };
    // The cell a zero-width character joins; none before the area's edge.
    std::optional<std::uint16_t> previous;
    if (x > area.left()) previous = base_of(x - 1);

    std::uint16_t used = 0;
    // Glyph by glyph: a long text costs only what fits.
    while (std::optional<Glyph> next = take_glyph(text)) {
        Glyph& glyph = *next;
        // Handled before the width check, so a mark still joins the last glyph when no columns are
        // left.
        if (glyph.width == 0) {
            if (previous) at(*previous, y).symbol += glyph.symbol;
            continue;
        }
        if (used + glyph.width > limit) break;
        const std::uint16_t column = x + used;
        // Writing over half of a wide glyph leaves the other half blank.
        if (at(column, y).symbol.empty()) at(base_of(column), y).symbol = " ";
        // If the cell after the new glyph is a continuation, its first half is about to be
        // overwritten. With a wide glyph in columns 4 and 5, a narrow one drawn at 4 turns 5 into
        // a space; drawn at 5, it blanks 4 instead.
        const std::uint16_t after = column + glyph.width;
        if (after < area.right() && at(after, y).symbol.empty()) at(after, y).symbol = " ";

        Cell& cell = at(column, y);
        cell.symbol = std::move(glyph.symbol);
        cell.style = cell.style.patched(style);
        for (std::uint16_t rest = 1; rest < glyph.width; ++rest) {
            Cell& continuation = at(column + rest, y);
            continuation.symbol.clear();
            continuation.style = continuation.style.patched(style);
        }
        // Points at the first cell, not the continuation, so that a later mark joins the glyph's
        // symbol and the continuation stays empty.
        previous = column;
        used += glyph.width;
    }
    return used;
}

std::uint16_t Buffer::set_line(std::uint16_t x, std::uint16_t y, const Line& line, std::uint16_t max_width) {
    std::uint16_t used = 0;
    for (const Span& span : line.spans) {
        // `set_string` never returns more than the limit it was given, so `max_width - used`
        // cannot go below 0.
        used += set_string(x + used, y, span.text, line.style.patched(span.style), max_width - used);
    }
    return used;
}

void Buffer::set_style(Rect rect, Style style) {
    const Rect clipped = rect.intersection(area);
    for (std::uint16_t y = clipped.top(); y < clipped.bottom(); ++y)
        for (std::uint16_t x = clipped.left(); x < clipped.right(); ++x) at(x, y).style = at(x, y).style.patched(style);
}

}  // namespace tavrin_workflow::tui::terminal
