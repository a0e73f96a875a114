#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "tui/data.h"
#include "tui/state.h"

namespace tavrin_workflow::tui {

/// The items sorted by status, for every filter at once. Scanning every item
/// is the one part of a key or a frame that grows with the repository, so
/// it is done once per load, not per key or per frame; a change of the
/// filter only picks another list.
struct ItemView {
    /// Per value of `STATUS_VALUES`, the positions of the items whose status
    /// is exactly that value, ascending. Their sizes are the status counts.
    std::array<std::vector<std::size_t>, 3> by_status;

    /// `visible_indices(state)` for the state whose items the view was made from.
    [[nodiscard]] VisibleList visible(const AppState& state) const { return by_status[state.status_index]; }

    bool operator==(const ItemView&) const = default;
};

/// The view of `state`'s items as they are now.
[[nodiscard]] ItemView make_view(const AppState& state);

}  // namespace tavrin_workflow::tui
