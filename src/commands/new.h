#pragma once

#include <filesystem>
#include <string_view>

#include "commands/result.h"

/// The `new` command. `new` is a keyword, hence the trailing underscore.
namespace tavrin_workflow::commands::new_ {

/// Creates a workstream named `name` from the built-in templates.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program, std::string_view name);

}  // namespace tavrin_workflow::commands::new_
