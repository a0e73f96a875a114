#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tui/terminal/buffer.h"
#include "tui/terminal/geometry.h"
#include "tui/terminal/text.h"

namespace tavrin_workflow::tui::terminal {

enum class Wrap {
    /// Break rows between words at the area's width. Words are not split
    /// unless one alone is wider than the area; then it fills rows up to
    /// the edge. The white space at the start of a line is kept on its
    /// first row (as much of it as leaves room for the first word); the
    /// white space where a row breaks is dropped, so later rows start with
    /// a word. White space at the end of a line is kept as far as it fits.
    Words,
    /// One row per line, cut at the right edge.
    None,
};

/// Lines of text, wrapped or cut, scrolled vertically.
struct Paragraph {
    std::vector<Line> lines{};
    Wrap wrap = Wrap::Words;
    /// Display rows (after wrapping) skipped at the top; past the end the
    /// area stays empty.
    std::uint16_t scroll = 0;
};

/// The rows `paragraph` shows at `width`, before scrolling; wrapping stops
/// once at least `limit` rows are made. A line break inside a span's text is
/// dropped, joining the text on both sides.
[[nodiscard]] std::vector<Line> display_rows(const Paragraph& paragraph, std::uint16_t width,
                                             std::size_t limit = SIZE_MAX);

/// The same rows of `lines` appended to `rows`, until `rows` holds at least
/// `limit`: rows of more lines can be added later where these stop.
void append_display_rows(std::span<const Line> lines, Wrap wrap, std::uint16_t width, std::size_t limit,
                         std::vector<Line>& rows);

void render(const Paragraph& paragraph, Rect area, Buffer& buffer);

}  // namespace tavrin_workflow::tui::terminal
