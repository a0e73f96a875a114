#pragma once

#include <string>
#include <vector>

#include "github/client.h"
#include "github/repo_ref.h"
#include "github/request.h"
#include "platform/error.h"

namespace tavrin_workflow::github {

/// Mirrors each item in order (a workstream to its issue and one sub-issue
/// per planning document, a patch to one issue) and records the links in
/// its front matter when they changed. Returns one line per item, or the
/// first error; an item that fails still records the issues created for it.
[[nodiscard]] Result<std::vector<std::string>> sync_items(const std::vector<SyncItem>& items,
                                                          const SyncRequest& request, const GhClient& client,
                                                          const RepoRef& repo);

}  // namespace tavrin_workflow::github
