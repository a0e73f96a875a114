#pragma once

#include <functional>

#include "platform/error.h"

namespace tavrin_workflow::tui {

/// The steps that give the terminal back, each present once its set-up step
/// has been done.
struct TeardownSteps {
    std::function<Result<>()> disable_raw_mode;
    std::function<Result<>()> leave_alternate_screen;
    std::function<Result<>()> show_cursor;
};

/// Runs the present steps in order: raw mode off, alternate screen left,
/// cursor shown. The first failure ends the tear-down and its error replaces
/// `outcome`; otherwise `outcome` is returned unchanged.
[[nodiscard]] Result<> tear_down(const TeardownSteps& steps, Result<> outcome);

}  // namespace tavrin_workflow::tui
