#pragma once

#include <filesystem>
#include <string_view>

#include "commands/result.h"

namespace tavrin_workflow::commands::ui {

/// Opens the terminal interface on the repository around `start` and
/// returns no lines once it ends. The terminal is left alone until the
/// repository checks have passed.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program);

}  // namespace tavrin_workflow::commands::ui
