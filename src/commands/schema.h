#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"

namespace tavrin_workflow::commands::schema {

/// `schema new` scaffolds one JSON Schema file; `schema validate` checks schema files.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program,
                                const cli::SchemaCommand& command);

}  // namespace tavrin_workflow::commands::schema
