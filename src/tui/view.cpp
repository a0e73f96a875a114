#include "tui/view.h"

#include "status/status_file.h"

namespace tavrin_workflow::tui {

using status::STATUS_VALUES;

ItemView make_view(const AppState& state) {
    ItemView view;
    const std::string_view wanted = STATUS_VALUES[state.status_index];
    for (std::size_t index = 0; index < state.items.size(); ++index) {
        const std::string& status = state.items[index].status;
        for (std::size_t value = 0; value < STATUS_VALUES.size(); ++value) {
            if (status == STATUS_VALUES[value]) ++view.counts[value];
        }
        if (status == wanted) view.visible.push_back(index);
    }
    return view;
}

const TrackedItem* ItemView::current_item(const AppState& state) const {
    if (state.selected >= visible.size()) return nullptr;
    return &state.items[visible[state.selected]];
}

std::optional<ArtifactKind> ItemView::current_artifact(const AppState& state) const {
    const TrackedItem* item = current_item(state);
    if (!item) return std::nullopt;
    const auto artifacts = item->artifacts();
    if (state.artifact_index >= artifacts.size()) return std::nullopt;
    return artifacts[state.artifact_index];
}

}  // namespace tavrin_workflow::tui
