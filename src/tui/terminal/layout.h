#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "tui/terminal/geometry.h"

namespace tavrin_workflow::tui::terminal {

/// Exactly `value` cells along the split direction.
struct Length {
    std::uint16_t value = 0;
    bool operator==(const Length&) const = default;
};

/// At least `value` cells; the parts with a minimum share the space left over.
struct Min {
    std::uint16_t value = 0;
    bool operator==(const Min&) const = default;
};

using Constraint = std::variant<Length, Min>;

enum class Direction { Horizontal, Vertical };

/// Splits `area` into one part per constraint, packed from the left (or top)
/// edge with no margin and no spacing; every part spans the whole area
/// across the split direction.
///
/// When everything fits, each `Length` gets its value and each `Min` its
/// minimum, and the remaining cells are shared out equally among the `Min`
/// parts (the earlier ones get one more cell when it does not divide); with
/// no `Min` part the remainder stays unused at the end.
/// When it does not fit, minimums take priority: the lengths are shrunk from
/// the last one backwards (earlier parts keep their size longest) until the
/// minimums fit, and when even the minimums alone do not fit, every length is
/// 0 and the minimums are shrunk the same way, from the last one backwards.
[[nodiscard]] std::vector<Rect> split(Rect area, Direction direction, const std::vector<Constraint>& constraints);

}  // namespace tavrin_workflow::tui::terminal
