#pragma once

#include <filesystem>
#include <string_view>

#include "commands/result.h"

namespace tavrin_workflow::commands::init {

/// Creates whatever of the workflow tree is missing; the only runner that
/// works in a repository that is not initialised yet.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program);

}  // namespace tavrin_workflow::commands::init
