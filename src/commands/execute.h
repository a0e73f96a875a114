#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"

namespace tavrin_workflow::commands {

/// Runs `command` through its runner and returns the runner's result as it
/// came. `program` is the name that hints and usage texts quote; the
/// repository root is searched from `start`. `notice` hears the lines a
/// command has to say before it ends (the entry shows them on standard
/// error); without one they are dropped.
[[nodiscard]] CommandResult execute(cli::Command command, std::string_view program,
                                    const std::filesystem::path& start, const Notice& notice = {});

}  // namespace tavrin_workflow::commands
