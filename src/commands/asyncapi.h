#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"

namespace tavrin_workflow::commands::asyncapi {

/// `asyncapi init` scaffolds a workstream's AsyncAPI contract; `asyncapi validate` checks one.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program,
                                const cli::AsyncapiCommand& command);

}  // namespace tavrin_workflow::commands::asyncapi
