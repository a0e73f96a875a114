#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tui/data.h"
#include "tui/item_list.h"

/// What the interface remembers between two key presses, and every rule of
/// selection: which items are visible, which is current, how selection and
/// artifact wrap, and how the selection survives a reload.
namespace tavrin_workflow::tui {

/// The pane with keyboard focus, in focus order.
enum class Pane { Statuses, TrackedItems, Preview };

/// Every operation keeps this true: when nothing is visible, `selected`
/// and `artifact_index` are 0; otherwise `selected` names a visible item and
/// `artifact_index` one of its artifacts. The screen is drawn from all of
/// it, and from nothing else but the screen's size and the documents.
struct AppState {
    /// All loaded items in display order.
    ItemList items;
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
    /// Always one the current item offers; none without a current item.
    [[nodiscard]] std::optional<ArtifactKind> current_artifact() const;

    /// Selection one down (wrapping), showing the first artifact from the top.
    /// With nothing visible only `selected` is reset.
    void next_item();
    void previous_item();
    /// The current item's next artifact (wrapping) from the top. With no
    /// current item only `artifact_index` is reset.
    void next_artifact();
    void previous_artifact();

    /// Takes a fresh load: keeps the current item selected by display name
    /// when it is still visible, otherwise keeps the position (clamped to
    /// the last visible item); the artifact falls back to the first when
    /// the new item does not offer it. Filter, focus and message stay.
    void refresh(ItemList new_items);
    /// The same for items loaded after the old ones were let go, `current`
    /// the display name the current item had (none without one).
    void refresh(std::optional<std::string> current, ItemList new_items);

    bool operator==(const AppState&) const = default;
};

/// Positions in `items`, ascending, of the items whose status is exactly
/// the filter's.
[[nodiscard]] VisibleList visible_indices(const AppState& state);

/// The status cycle proposed → open → completed → proposed; any other text
/// (compared exactly) gives "open".
[[nodiscard]] std::string_view next_status_value(std::string_view status);

}  // namespace tavrin_workflow::tui
