#include "tui/status_key.h"

#include "platform/files.h"
#include "status/status_change.h"
#include "status/tracked.h"
#include "tui/data.h"

namespace tavrin_workflow::tui {

namespace {

using status::TrackedKind;

/// The selected item on disk. It is looked up again by its display name, but
/// a display name can lead to another item: the patch 0001-fix.v2.md is
/// named 0001-fix.v2, whose "md" form is 0001-fix.md. Only the item that was
/// selected may change, so a lookup that lands elsewhere falls back to the
/// item's own path while that still exists.
Result<std::filesystem::path> locate(const TrackedItem& item, const std::filesystem::path& root) {
    auto resolved = status::resolve_tracked_path(root, item.display_name(), item.kind());
    const std::filesystem::path own = item.path();
    if (resolved && *resolved == own) return resolved;
    if (files::exists(status_path(item.kind(), own))) return own;
    if (!resolved) return resolved;
    return std::unexpected(status::not_found_error(item.display_name(), item.kind()));
}

}  // namespace

Result<> cycle_status(AppState& state, const std::filesystem::path& root) {
    const TrackedItem* item = state.current_item();
    if (item) {
        const std::string next(next_status_value(item->status()));
        const auto path = TRY(locate(*item, root));
        TRY(status::change_status(root, status_path(item->kind(), path), {next}));
        state.message =
            "Updated " + std::string(word(item->kind())) + " " + std::string(item->display_name()) + " to " + next;
    }
    // The old items go before the new ones are read, so that the interface
    // never holds two loads at once; the reload keeps only their current name.
    std::optional<std::string> current;
    if (item) current = item->display_name();
    state.items = {};
    state.refresh(std::move(current), TRY(load_items(root)));
    return {};
}

}  // namespace tavrin_workflow::tui
