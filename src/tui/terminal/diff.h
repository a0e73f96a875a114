#pragma once

#include <cstdint>
#include <vector>

#include "tui/terminal/buffer.h"

namespace tavrin_workflow::tui::terminal {

/// A cell of the next screen that differs from the previous one.
struct CellChange {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    Cell cell{};

    bool operator==(const CellChange&) const = default;
};

/// The cells of `next` that differ from `previous`, row by row; every cell
/// of `next` when the two areas differ. Continuation cells are never listed:
/// the terminal fills them when it draws the wide glyph before them.
[[nodiscard]] std::vector<CellChange> diff(const Buffer& previous, const Buffer& next);

}  // namespace tavrin_workflow::tui::terminal
