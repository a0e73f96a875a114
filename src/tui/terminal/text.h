#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tui/terminal/style.h"

namespace tavrin_workflow::tui::terminal {

/// A run of text in one style.
struct Span {
    std::string text{};
    Style style{};

    bool operator==(const Span&) const = default;
};

/// One display line. Each character is drawn in the line's style with its
/// span's style laid over it.
struct Line {
    std::vector<Span> spans{};
    Style style{};

    /// Sum of the display widths of the spans' texts.
    std::size_t width() const;
    bool operator==(const Line&) const = default;
};

/// `line` with every line break ("\n" or "\r\n") inside its spans' texts
/// dropped, so the text on both sides joins on one display row.
[[nodiscard]] Line without_line_breaks(Line line);

/// `text` as display lines, one per line of the text (split at "\n" or
/// "\r\n"), each a single span in `style`. A final line break starts no
/// further line; the empty text is one empty line.
[[nodiscard]] std::vector<Line> split_lines(std::string_view text, Style style = {});

}  // namespace tavrin_workflow::tui::terminal
