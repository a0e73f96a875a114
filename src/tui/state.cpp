#include "tui/state.h"

#include "status/status_file.h"

namespace tavrin_workflow::tui {

using status::STATUS_VALUES;

std::vector<std::size_t> visible_indices(const AppState& state) {
    const std::string_view wanted = STATUS_VALUES[state.status_index];
    std::vector<std::size_t> visible;
    for (std::size_t index = 0; index < state.items.size(); ++index) {
        if (state.items[index].status() == wanted) visible.push_back(index);
    }
    return visible;
}

const TrackedItem* AppState::current_item() const { return current_item_in(visible_indices(*this)); }

const TrackedItem* AppState::current_item_in(VisibleList visible) const {
    if (selected >= visible.size()) return nullptr;
    return &items[visible[selected]];
}

std::optional<ArtifactKind> AppState::current_artifact() const { return current_artifact_in(visible_indices(*this)); }

std::optional<ArtifactKind> AppState::current_artifact_in(VisibleList visible) const {
    const TrackedItem* item = current_item_in(visible);
    if (!item) return std::nullopt;
    const auto artifacts = item->artifacts();
    if (artifact_index >= artifacts.size()) return std::nullopt;
    return artifacts[artifact_index];
}

void AppState::next_item() { next_item_in(visible_indices(*this)); }

void AppState::next_item_in(VisibleList visible) {
    const std::size_t count = visible.size();
    if (count == 0) {
        selected = 0;
        return;
    }
    selected = (selected + 1) % count;
    artifact_index = 0;
    scroll = 0;
}

void AppState::previous_item() { previous_item_in(visible_indices(*this)); }

void AppState::previous_item_in(VisibleList visible) {
    const std::size_t count = visible.size();
    if (count == 0) {
        selected = 0;
        return;
    }
    selected = (selected + count - 1) % count;
    artifact_index = 0;
    scroll = 0;
}

void AppState::next_artifact() { next_artifact_in(visible_indices(*this)); }

void AppState::next_artifact_in(VisibleList visible) {
    const TrackedItem* item = current_item_in(visible);
    if (!item) {
        artifact_index = 0;
        return;
    }
    artifact_index = (artifact_index + 1) % item->artifacts().size();
    scroll = 0;
}

void AppState::previous_artifact() { previous_artifact_in(visible_indices(*this)); }

void AppState::previous_artifact_in(VisibleList visible) {
    const TrackedItem* item = current_item_in(visible);
    if (!item) {
        artifact_index = 0;
        return;
    }
    const std::size_t count = item->artifacts().size();
    artifact_index = (artifact_index + count - 1) % count;
    scroll = 0;
}

void AppState::refresh(std::vector<TrackedItem> new_items) {
    std::optional<std::string> remembered;
    if (const TrackedItem* item = current_item()) remembered = item->display_name();

    items = std::move(new_items);
    const auto visible = visible_indices(*this);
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
    if (!found && selected >= visible.size()) selected = visible.size() - 1;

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
