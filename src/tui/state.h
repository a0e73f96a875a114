#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tui/data.h"

/// What the interface remembers between two key presses, and every rule of
/// selection: which items are visible, which is current, how selection and
/// artifact wrap, and how the selection survives a reload.
namespace tavrin_workflow::tui {

/// The pane with keyboard focus, in focus order.
enum class Pane { Statuses, TrackedItems, Preview };

/// Positions in `AppState::items`, ascending, of the items the filter shows.
using VisibleList = std::span<const std::size_t>;

/// The visible list, the current item and the current artifact are derived
/// afresh on every call, never stored; a caller that keeps the visible list
/// (see `ItemView`) passes it to the `_in` forms instead, saving a scan of
/// every item. Kept true by every operation: when nothing is visible,
/// `selected` and `artifact_index` are 0; otherwise `selected` names a
/// visible item and `artifact_index` one of its artifacts. A field added
/// here that the screen shows belongs in `FrameInputs` too.
struct AppState {
    /// All loaded items in display order.
    std::vector<TrackedItem> items;
    /// The last status change, shown in the help line in place of the key help.
    std::optional<std::string> message = std::nullopt;
    /// Index into `STATUS_VALUES` of the status filter: 0, 1 or 2.
    std::size_t status_index = 1;
    /// Position within the visible list, not within `items`.
    std::size_t selected = 0;
    /// Position within the current item's artifacts.
    std::size_t artifact_index = 0;
    /// Preview rows skipped from the top; not bounded by the document.
    std::uint16_t scroll = 0;
    Pane focus = Pane::TrackedItems;

    /// None when `selected` is past the visible list.
    [[nodiscard]] const TrackedItem* current_item() const;
    [[nodiscard]] const TrackedItem* current_item_in(VisibleList visible) const;
    /// Always one the current item offers; none without a current item.
    [[nodiscard]] std::optional<ArtifactKind> current_artifact() const;
    [[nodiscard]] std::optional<ArtifactKind> current_artifact_in(VisibleList visible) const;

    /// Selection one down (wrapping), showing the first artifact from the top.
    /// With nothing visible only `selected` is reset.
    void next_item();
    void next_item_in(VisibleList visible);
    void previous_item();
    void previous_item_in(VisibleList visible);
    /// The current item's next artifact (wrapping) from the top. With no
    /// current item only `artifact_index` is reset.
    void next_artifact();
    void next_artifact_in(VisibleList visible);
    void previous_artifact();
    void previous_artifact_in(VisibleList visible);

    /// Takes a fresh load: keeps the current item selected by display name
    /// when it is still visible, otherwise keeps the position (clamped to
    /// the last visible item); the artifact falls back to the first when
    /// the new item does not offer it. Filter, focus and message stay.
    void refresh(std::vector<TrackedItem> new_items);
};

/// Positions in `items`, ascending, of the items whose status is exactly
/// the filter's.
[[nodiscard]] std::vector<std::size_t> visible_indices(const AppState& state);

/// The status cycle proposed → open → completed → proposed; any other text
/// (compared exactly) gives "open".
[[nodiscard]] std::string_view next_status_value(std::string_view status);

}  // namespace tavrin_workflow::tui
