/*
 * Compares two screens cell by cell to list what has to be redrawn.
 */
#include "tui/terminal/diff.h"

namespace tavrin_workflow::tui::terminal {

std::vector<CellChange> diff(const Buffer& previous, const Buffer& next) {
    const bool same_area = previous.area == next.area;
    std::vector<CellChange> changes;
    for (std::uint16_t y = next.area.top(); y < next.area.bottom(); ++y)
        for (std::uint16_t x = next.area.left(); x < next.area.right(); ++x) {
            const Cell& cell = next.at(x, y);
            if (cell.symbol.empty()) continue;
            // The area test must come first: `at` does no bounds check, so a position from `next`
            // could fall outside a `previous` of another size.
            if (same_area && previous.at(x, y) == cell) continue;
            changes.push_back(CellChange{x, y, cell});
        }
    return changes;
}

}  // namespace tavrin_workflow::tui::terminal
