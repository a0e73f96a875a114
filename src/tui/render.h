#pragma once

#include "tui/state.h"
#include "tui/terminal/terminal.h"

/// The interface's screen: three bordered panes side by side (status filter,
/// tracked items, preview) over a two-row help line.
namespace tavrin_workflow::tui {

/// Draws one whole frame from `state`, reading and rendering the previewed
/// document afresh. Keeps nothing between frames and places no cursor.
void render(const terminal::Frame& frame, const AppState& state);

}  // namespace tavrin_workflow::tui
