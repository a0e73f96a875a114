#pragma once

#include <filesystem>

#include "github/request.h"
#include "platform/error.h"

namespace tavrin_workflow::github {

/// The items of the request's scope: the one item its target names (as a
/// workstream or as a patch, not both), every item, or the items changed by
/// the latest push.
[[nodiscard]] Result<SyncItemSet> collect_items(const std::filesystem::path& root, const SyncRequest& request);

}  // namespace tavrin_workflow::github
