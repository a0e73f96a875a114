#pragma once

#include <filesystem>

#include "platform/error.h"
#include "tui/state.h"

namespace tavrin_workflow::tui {

/// The status key: writes the next status (after the one loaded) and today's
/// date to the current item's status file, sets the message, and reloads
/// the items. With no current item it only reloads.
[[nodiscard]] Result<> cycle_status(AppState& state, const std::filesystem::path& root);

}  // namespace tavrin_workflow::tui
