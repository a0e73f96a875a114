#pragma once

#include <compare>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "status/tracked.h"

/// What one sync run mirrors: its parameters and its ordered set of items.
namespace tavrin_workflow::github {

enum class SyncScope { Target, All, Changed };

struct SyncRequest {
    std::optional<std::string> target{};  ///< as typed; only meaningful with `Target`
    std::optional<std::string> status{};  ///< only items with exactly this status are synced
    bool dry_run = false;               ///< nothing created, changed, linked or written
    SyncScope scope = SyncScope::Target;

    bool operator==(const SyncRequest&) const = default;
};

/// Workstreams before patches, then by path component by component, each
/// compared as unsigned bytes: "10-billing" comes before "9-search".
struct SyncItem {
    status::TrackedKind kind;
    std::filesystem::path path;

    bool operator==(const SyncItem&) const = default;
    std::strong_ordering operator<=>(const SyncItem& other) const;
};

/// Without duplicates: adding an item already present keeps the present one.
using SyncItemSet = std::set<SyncItem>;

}  // namespace tavrin_workflow::github
