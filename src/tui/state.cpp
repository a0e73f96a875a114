/*
 * Turns stored positions into the current item and artifact, and moves them in response to keys.
 * The visible list is rebuilt from the items and the filter on every query, so a position is
 * always checked against the present list. `selected` leads through that list to an item, and
 * `artifact_index` through that item to an artifact. Moves wrap by modulo, while a refresh finds
 * its place again by display name.
 */
#include "tui/state.h"

#include "status/status_file.h"

namespace tavrin_workflow::tui {

using status::STATUS_VALUES;

VisibleList visible_indices(const AppState& state) { return state.items.with_status(state.status_index); }

const TrackedItem* AppState::current_item() const {
    const VisibleList visible = visible_indices(*this);
    if (selected >= visible.size()) return nullptr;
    // Two lookups: with visible positions {2, 5}, `selected` 1 gives `items[5]`. The pointer goes
    // into `items`, so it must not be used once they are replaced.
    return &items[visible[selected]];
}

std::optional<ArtifactKind> AppState::current_artifact() const {
    const TrackedItem* item = current_item();
    if (!item) return std::nullopt;
    const auto artifacts = item->artifacts();
    if (artifact_index >= artifacts.size()) return std::nullopt;
    return artifacts[artifact_index];
}

void AppState::next_item() {
    const std::size_t count = visible_indices(*this).size();
    if (count == 0) {
        selected = 0;
        return;
    }
    selected = (selected + 1) % count;
    artifact_index = 0;
    scroll = 0;
}

void AppState::previous_item() {
    const std::size_t count = visible_indices(*this).size();
    if (count == 0) {
        selected = 0;
        return;
    }
    // Adding `count` first keeps the unsigned value from dropping below zero: with 3 visible, 0
    // becomes (0 + 3 - 1) % 3 = 2.
    selected = (selected + count - 1) % count;
    artifact_index = 0;
    scroll = 0;
}

void AppState::next_artifact() {
    const TrackedItem* item = current_item();
    if (!item) {
        artifact_index = 0;
        return;
    }
    // The modulo needs an item with at least one artifact.
    artifact_index = (artifact_index + 1) % item->artifacts().size();
    scroll = 0;
}

void AppState::previous_artifact() {
    const TrackedItem* item = current_item();
    if (!item) {
        artifact_index = 0;
        return;
    }
    const std::size_t count = item->artifacts().size();
    artifact_index = (artifact_index + count - 1) % count;
    scroll = 0;
}

void AppState::refresh(ItemList new_items) {
    const TrackedItem* item = current_item();
    // The name is copied into its own string here, because the other overload replaces the items
    // that `item` points into.
    refresh(item ? std::optional<std::string>(item->display_name()) : std::nullopt, std::move(new_items));
}

void AppState::refresh(std::optional<std::string> remembered, ItemList new_items) {
    items = std::move(new_items);
    const VisibleList visible = visible_indices(*this);
    if (visible.empty()) {
        selected = 0;
        artifact_index = 0;
        scroll = 0;
        return;
    }

    bool found = false;
    if (remembered) {
        for (std::size_t position = 0; position < visible.size(); ++position) {
            if (items[visible[position]].display_name() == *remembered) {
                selected = position;
                found = true;
                break;
            }
        }
    }
    // Without a match the position stays, clamped to the end: 4 with 3 visible becomes 2.
    if (!found && selected >= visible.size()) selected = visible.size() - 1;

    // Checked only after `selected` has settled, since the newly selected item decides which
    // artifacts exist.
    if (artifact_index >= items[visible[selected]].artifacts().size()) artifact_index = 0;
    scroll = 0;
}

std::string_view next_status_value(std::string_view status) {
    if (status == STATUS_VALUES[0]) return STATUS_VALUES[1];
    if (status == STATUS_VALUES[1]) return STATUS_VALUES[2];
    if (status == STATUS_VALUES[2]) return STATUS_VALUES[0];
    return STATUS_VALUES[1];
}

}  // namespace tavrin_workflow::tui
