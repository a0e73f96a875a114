/*
 * Works out which tracked items a sync run covers, with one helper per scope. Each helper returns
 * an ordered set, so the result has no duplicates and the same order however the items were found.
 */
#include "github/selection.h"

#include "github/changed_files.h"

namespace tavrin_workflow::github {

namespace {

namespace fs = std::filesystem;
using status::TrackedKind;

// Tries the reference as both kinds before deciding, so that one matching a workstream and a patch
// is refused instead of silently going to the first.
Result<SyncItemSet> target_item(const fs::path& root, const std::optional<std::string>& target) {
    if (!target) return fail("A target is required for targeted GitHub sync.");
    auto workstream = status::resolve_tracked_path(root, *target, TrackedKind::Workstream);
    auto patch = status::resolve_tracked_path(root, *target, TrackedKind::Patch);
    if (workstream && patch) {
        return fail("Tracked item reference is ambiguous: " + *target +
                    ". Use the full workstream folder or patch file name.");
    }
    // One match is enough; the other kind's error is dropped.
    if (workstream) return SyncItemSet{{TrackedKind::Workstream, std::move(*workstream)}};
    if (patch) return SyncItemSet{{TrackedKind::Patch, std::move(*patch)}};
    // Neither kind matched, and only the workstream's error is reported.
    return std::unexpected(std::move(workstream).error());
}

Result<SyncItemSet> all_items(const fs::path& root) {
    SyncItemSet items;
    for (auto kind : {TrackedKind::Workstream, TrackedKind::Patch}) {
        for (auto& path : TRY(status::list_tracked_items(root, kind))) items.insert({kind, std::move(path)});
    }
    return items;
}

Result<SyncItemSet> changed_items(const fs::path& root) {
    SyncItemSet items;
    for (const auto& path : TRY(changed_workflow_files(root))) {
        // Paths that yield no item are skipped, and several changed files of one item collapse
        // into a single entry.
        if (auto item = changed_item(root, path)) items.insert(std::move(*item));
    }
    return items;
}

}  // namespace

Result<SyncItemSet> collect_items(const fs::path& root, const SyncRequest& request) {
    switch (request.scope) {
        case SyncScope::Target:
            return target_item(root, request.target);
        case SyncScope::All:
            return all_items(root);
        case SyncScope::Changed:
            return changed_items(root);
    }
    // Reached only when the scope holds none of the enumerators.
    return SyncItemSet{};
}

}  // namespace tavrin_workflow::github
