#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tui/terminal/style.h"

namespace tavrin_workflow::tui::terminal {

/// A run of text in one style.
struct Span {
    std::string text;
    Style style;

    bool operator==(const Span&) const = default;
};

/// One display line. Each character is drawn in the line's style with its
/// span's style laid over it.
struct Line {
    std::vector<Span> spans;
    Style style;

    /// Sum of the display widths of the spans' texts.
    std::size_t width() const;
    bool operator==(const Line&) const = default;
};

}  // namespace tavrin_workflow::tui::terminal
