#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "github/client.h"
#include "github/request.h"
#include "platform/error.h"

namespace tavrin_workflow::github {

/// One sync run: checks the status filter, reads and checks
/// `workflow/github.yml`, collects the items of the request's scope and
/// mirrors them in order through the GitHub client named by
/// `TAVRIN_WORKFLOW_GH_BIN` (default "gh"). Nothing is called or written
/// before the items are known. The run holds a lock on `workflow/github.yml`
/// throughout, so a second sync of the repository waits for the first.
/// `notice` hears of each wait for GitHub's rate limit.
[[nodiscard]] Result<std::vector<std::string>> sync_support(const std::filesystem::path& start,
                                                            const SyncRequest& request, const Notice& notice = {});

}  // namespace tavrin_workflow::github
