#pragma once

#include "tui/state.h"
#include "tui/terminal/keys.h"

namespace tavrin_workflow::tui {

/// What the loop must do after a key beyond the state changes `handle_key` made.
enum class KeyAction { None, Quit, CycleStatus };

/// Applies one key press to the state (focus, filter, selection, artifact,
/// scroll). Only Control is ever looked at, and only for "q" and Esc.
KeyAction handle_key(AppState& state, const terminal::KeyEvent& key);

}  // namespace tavrin_workflow::tui
