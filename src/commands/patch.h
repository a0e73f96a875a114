#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"

namespace tavrin_workflow::commands::patch {

/// `patch new` creates a patch; `patch status` is the status command for patches.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program,
                                cli::PatchCommand command);

}  // namespace tavrin_workflow::commands::patch
