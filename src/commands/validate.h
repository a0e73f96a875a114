#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/result.h"
#include "platform/error.h"

namespace tavrin_workflow::commands::validate {

/// Checks one tracked item (a workstream first, then a patch), or with no
/// target every workstream and patch: status front matter and contracts.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program,
                                const std::optional<std::string>& target);

/// Reads the workstream's status file and validates each contract it has,
/// adding the number of contract files checked to `counter` as it goes.
[[nodiscard]] Result<> validate_workstream(const std::filesystem::path& root, const std::filesystem::path& workstream,
                                           std::size_t& counter);

/// The path as a validator target: relative to the root when under it, its
/// bytes as they are, so that a name that is not valid UTF-8 still names
/// the file (the validators' messages show it with U+FFFD).
[[nodiscard]] std::string path_arg(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace tavrin_workflow::commands::validate
