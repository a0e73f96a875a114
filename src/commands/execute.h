#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"

namespace tavrin_workflow::commands {

/// Runs `command` through its runner and returns the runner's result as it
/// came. `program` is the name that hints and usage texts quote; the
/// repository root is searched from `start`.
[[nodiscard]] CommandResult execute(cli::Command command, std::string_view program,
                                    const std::filesystem::path& start);

}  // namespace tavrin_workflow::commands
