#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"

namespace tavrin_workflow::commands::openapi {

/// `openapi init` scaffolds a workstream's OpenAPI contract; `openapi validate` checks one.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program,
                                const cli::OpenapiCommand& command);

}  // namespace tavrin_workflow::commands::openapi
