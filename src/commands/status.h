#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"
#include "status/tracked.h"

namespace tavrin_workflow::commands::status {

/// Shows one item (`item` without `action`), lists the items of `kind`
/// (`list` without `item`) or changes one (`set` without `item`); any other
/// shape fails with the usage text. Searches the root from `start` itself.
[[nodiscard]] CommandResult run_for_kind(const std::filesystem::path& start, std::string_view program,
                                         std::optional<std::string> item, std::optional<cli::StatusAction> action,
                                         tavrin_workflow::status::TrackedKind kind);

}  // namespace tavrin_workflow::commands::status
