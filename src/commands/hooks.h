#pragma once

#include <filesystem>
#include <string_view>

#include "commands/result.h"

namespace tavrin_workflow::commands::hooks {

/// Installs the commit and push hooks into the repository's hooks directory
/// and reports for each whether it was written or already current; with
/// `force`, hook files that differ are replaced.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program, bool force);

}  // namespace tavrin_workflow::commands::hooks
