#pragma once

#include <string>

#include "tui/terminal/buffer.h"
#include "tui/terminal/geometry.h"
#include "tui/terminal/style.h"

namespace tavrin_workflow::tui::terminal {

enum class Borders { All, Top };

/// A frame of thin lines around (or only above) an area, with a title on
/// the top border row.
struct Block {
    Borders borders = Borders::All;
    Style border_style{};
    /// Drawn on the top border row, after the top-left corner (at the left
    /// end with only a top border), cut before the top-right corner; it takes
    /// the border style.
    std::string title{};
};

/// `area` less the rows and columns the borders take (empty when they take
/// everything).
[[nodiscard]] Rect inner(const Block& block, Rect area);

/// Draws the borders and the title; cells inside are left as they are. An
/// area too small for all borders shows the ones that fit, the later corner
/// winning where two meet.
void render(const Block& block, Rect area, Buffer& buffer);

}  // namespace tavrin_workflow::tui::terminal
