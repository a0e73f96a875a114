#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"
#include "contracts/kind.h"

namespace tavrin_workflow::commands::contract {

/// The `init` and `validate` forms that the OpenAPI and AsyncAPI commands share.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program,
                                const cli::ContractAction& action, contracts::ContractKind kind);

}  // namespace tavrin_workflow::commands::contract
