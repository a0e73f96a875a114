#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/terminal/geometry.h"
#include "tui/terminal/style.h"
#include "tui/terminal/text.h"

namespace tavrin_workflow::tui::terminal {

/// One cell of the screen. A wide glyph stands in its first cell; the cell
/// after it holds an empty `symbol` (a continuation) that draws nothing.
struct Cell {
    std::string symbol = " ";
    /// The resolved style: an unset colour is the terminal's default.
    Style style{};

    bool operator==(const Cell&) const = default;
};

/// The cells of `area`, row by row. Positions are absolute screen
/// coordinates; drawing outside `area` is clipped.
struct Buffer {
    Rect area{};
    std::vector<Cell> cells{};

    /// A buffer of blank cells in the default style.
    [[nodiscard]] static Buffer empty(Rect area);
    /// A buffer at the origin as wide as the widest line and one row per
    /// line, each row drawn like `set_string` in the default style; for
    /// writing expected screens in tests.
    [[nodiscard]] static Buffer from_lines(const std::vector<std::string>& lines);
    /// Each row's symbols joined (continuations add nothing).
    [[nodiscard]] std::vector<std::string> to_lines() const;

    /// The cell at an absolute position inside `area`.
    Cell& at(std::uint16_t x, std::uint16_t y);
    const Cell& at(std::uint16_t x, std::uint16_t y) const;

    /// Draws `text` from (x, y) by display width, each cell's style patched
    /// with `style`, in at most `max_width` columns and not past the right
    /// edge; a wide glyph that does not fit whole ends the text. Returns the
    /// columns used. Only printable text reaches the cells (see `glyphs`);
    /// zero-width characters join the symbol of the cell before them.
    std::uint16_t set_string(std::uint16_t x, std::uint16_t y, std::string_view text, Style style,
                             std::uint16_t max_width = 0xFFFF);
    /// Draws the spans of `line` one after another, each in the line's style
    /// with the span's style laid over it; returns the columns used.
    std::uint16_t set_line(std::uint16_t x, std::uint16_t y, const Line& line, std::uint16_t max_width = 0xFFFF);
    /// Lays `style` over every cell of `rect` inside `area`.
    void set_style(Rect rect, Style style);

    bool operator==(const Buffer&) const = default;

private:
    std::size_t index_of(std::uint16_t x, std::uint16_t y) const;
};

}  // namespace tavrin_workflow::tui::terminal
