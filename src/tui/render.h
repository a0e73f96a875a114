#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tui/preview_cache.h"
#include "tui/state.h"
#include "tui/terminal/buffer.h"
#include "tui/terminal/terminal.h"

/// The interface's screen: three bordered panes side by side (status filter,
/// tracked items, preview) over a two-row help line.
namespace tavrin_workflow::tui {

/// Everything a frame is drawn from besides the previewed document's
/// bytes: the screen's area and the whole state.
struct FrameInputs {
    terminal::Rect area{};
    AppState state;

    bool operator==(const FrameInputs&) const = default;
};

/// What the loop keeps from one frame to the next, so that a frame costs
/// what the screen shows rather than what the repository holds, and a turn
/// in which nothing changed draws nothing new.
struct FrameCache {
    /// The last frame drawn and what it was drawn from.
    struct Drawn {
        FrameInputs inputs;
        terminal::Buffer buffer;
    };

    PreviewCache preview{};
    std::optional<Drawn> last{};

    /// Lets go of the last frame, and so of the items it was drawn from.
    void forget() { last.reset(); }
};

/// Draws one whole frame from `state`, reading the previewed document
/// afresh and rendering it through `cache.preview`; when neither the inputs
/// nor the document's bytes changed since the last frame, that frame's
/// cells are taken as they are. Places no cursor.
void render(const terminal::Frame& frame, const AppState& state, FrameCache& cache);

/// The same frame with nothing kept from an earlier one.
void render(const terminal::Frame& frame, const AppState& state);

}  // namespace tavrin_workflow::tui
