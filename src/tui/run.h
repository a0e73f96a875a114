#pragma once

#include <filesystem>

#include "platform/error.h"

namespace tavrin_workflow::tui {

/// Takes over the terminal and runs the interface on the repository at
/// `root` until the user quits or an error ends it; the terminal is given
/// back either way.
[[nodiscard]] Result<> run(const std::filesystem::path& root);

}  // namespace tavrin_workflow::tui
