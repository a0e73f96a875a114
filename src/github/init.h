#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace tavrin_workflow::github {

/// Writes `workflow/github.yml` for the repository named by `repo` or, when
/// none is given, by git's origin remote; with `enable_auto_sync` also the
/// CI workflow that syncs changed items on every push. Returns the output
/// lines. Both files are overwritten whole; the tree need not be initialised.
[[nodiscard]] Result<std::vector<std::string>> init_support(const std::filesystem::path& start,
                                                            const std::optional<std::string>& repo,
                                                            bool enable_auto_sync);

}  // namespace tavrin_workflow::github
