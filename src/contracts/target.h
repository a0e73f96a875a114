#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "contracts/kind.h"
#include "platform/error.h"

namespace tavrin_workflow::contracts {

/// `path` without the root's components at its front; `path` whole when it
/// does not start with them.
[[nodiscard]] std::filesystem::path relative_to_root(const std::filesystem::path& root,
                                                     const std::filesystem::path& path);

/// The target as typed when anything is there (relative to the working
/// directory, not the root), else the root joined with it when anything is
/// there, else none. Any failed lookup counts as absence.
[[nodiscard]] std::optional<std::filesystem::path> resolve_existing_path(const std::filesystem::path& root,
                                                                         std::string_view target);

/// The contract file a target means: an existing path whatever it is, or
/// else the contract of the workstream the target names.
[[nodiscard]] Result<std::filesystem::path> resolve_contract_target(const std::filesystem::path& root,
                                                                    std::string_view target, ContractKind kind);

}  // namespace tavrin_workflow::contracts
