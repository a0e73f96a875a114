#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tui/preview_cache.h"
#include "tui/state.h"
#include "tui/terminal/buffer.h"
#include "tui/terminal/terminal.h"
#include "tui/view.h"

/// The interface's screen: three bordered panes side by side (status filter,
/// tracked items, preview) over a two-row help line.
namespace tavrin_workflow::tui {

/// Everything a frame is drawn from besides the items and the previewed
/// document's bytes: the screen's area and every field of `AppState` but
/// `items`.
struct FrameInputs {
    terminal::Rect area{};
    std::size_t status_index = 0;
    std::size_t selected = 0;
    std::size_t artifact_index = 0;
    std::uint16_t scroll = 0;
    Pane focus = Pane::TrackedItems;
    std::optional<std::string> message;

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

    /// Nothing drawn yet; the view of `state`'s items.
    explicit FrameCache(const AppState& state) : view(make_view(state)) {}

    /// Must be the view of the state's items: see `reload`.
    ItemView view;
    PreviewCache preview{};
    std::optional<Drawn> last{};

    /// To be called whenever the state's items change: makes the view again
    /// and forgets the last frame.
    void reload(const AppState& state);
};

/// Draws one whole frame from `state` and `cache.view`, reading the
/// previewed document afresh and rendering it through `cache.preview`; when
/// neither the inputs nor the document's bytes changed since the last
/// frame, that frame's cells are taken as they are. Places no cursor.
void render(const terminal::Frame& frame, const AppState& state, FrameCache& cache);

/// The same frame with nothing kept: the view made and the document
/// rendered afresh.
void render(const terminal::Frame& frame, const AppState& state);

}  // namespace tavrin_workflow::tui
