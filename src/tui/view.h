#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "tui/data.h"
#include "tui/state.h"

namespace tavrin_workflow::tui {

/// What the screen shows of the item list that follows from the items and
/// the filter alone. Scanning every item is the one part of a frame that
/// grows with the repository, so it is done once per change of either, not
/// in every frame.
struct ItemView {
    /// As `visible_indices` gives them.
    std::vector<std::size_t> visible;
    /// Items per value of `STATUS_VALUES`, counted over all items.
    std::array<std::size_t, 3> counts{};

    /// `AppState::current_item` of the state the view was made from.
    [[nodiscard]] const TrackedItem* current_item(const AppState& state) const;
    /// `AppState::current_artifact` of the state the view was made from.
    [[nodiscard]] std::optional<ArtifactKind> current_artifact(const AppState& state) const;

    bool operator==(const ItemView&) const = default;
};

/// The view of `state` as it is now.
[[nodiscard]] ItemView make_view(const AppState& state);

}  // namespace tavrin_workflow::tui
