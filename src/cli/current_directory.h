#pragma once

#include <filesystem>

#include "platform/error.h"

namespace tavrin_workflow::cli {

/// The process's current directory. Fails with "Failed to determine the
/// current working directory: " and the system's description (for example
/// when the directory has been removed).
[[nodiscard]] Result<std::filesystem::path> current_directory();

}  // namespace tavrin_workflow::cli
