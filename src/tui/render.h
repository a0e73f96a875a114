#pragma once

#include "tui/preview_cache.h"
#include "tui/state.h"
#include "tui/terminal/terminal.h"
#include "tui/view.h"

/// The interface's screen: three bordered panes side by side (status filter,
/// tracked items, preview) over a two-row help line.
namespace tavrin_workflow::tui {

/// What the loop keeps from one frame to the next, so that a frame costs
/// what the screen shows rather than what the repository holds.
struct FrameCache {
    /// Must be the view of the state's items: made again whenever they change.
    ItemView view;
    PreviewCache preview;
};

/// Draws one whole frame from `state` and `cache.view`, reading the
/// previewed document afresh and rendering it through `cache.preview`.
/// Places no cursor.
void render(const terminal::Frame& frame, const AppState& state, FrameCache& cache);

/// The same frame with nothing kept: the view made and the document
/// rendered afresh.
void render(const terminal::Frame& frame, const AppState& state);

}  // namespace tavrin_workflow::tui
