#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "github/request.h"
#include "platform/error.h"

namespace tavrin_workflow::github {

/// One sync run: checks the status filter, reads and checks
/// `workflow/github.yml`, collects the items of the request's scope and
/// mirrors them in order through the GitHub client named by
/// `TAVRIN_WORKFLOW_GH_BIN` (default "gh"). Nothing is called or written
/// before the items are known.
[[nodiscard]] Result<std::vector<std::string>> sync_support(const std::filesystem::path& start,
                                                            const SyncRequest& request);

}  // namespace tavrin_workflow::github
