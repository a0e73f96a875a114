#pragma once

#include <functional>

#include "platform/error.h"
#include "tui/terminal/buffer.h"
#include "tui/terminal/geometry.h"
#include "tui/terminal/output.h"

namespace tavrin_workflow::tui::terminal {

/// What one draw call hands to its render function: the whole screen and
/// the (fresh, blank) buffer to draw it into.
struct Frame {
    Rect area;
    Buffer& buffer;
};

/// A full-screen viewport over an output. It keeps the last frame drawn so
/// that each new frame writes only the cells that changed.
class Terminal {
public:
    using SizeQuery = std::function<Result<Size>()>;

    /// Asks `size` for the screen's size (the terminal on standard output by
    /// default); its failure is the error.
    [[nodiscard]] static Result<Terminal> create(Output output, SizeQuery size = {});

    Terminal(Terminal&& other) noexcept;
    Terminal& operator=(Terminal&&) = delete;
    /// A cursor still hidden is shown once more; if that fails too, "Failed
    /// to show the cursor: " and the error go to standard error.
    ~Terminal();

    /// Draws one frame: sizes it to the screen's current size (clearing the
    /// screen when that changed), lets `render` fill a blank buffer, writes
    /// the cells that differ from the last frame, hides the cursor (a frame
    /// places none) and flushes. Nothing changed and the cursor already
    /// hidden: no bytes at all.
    [[nodiscard]] Result<void> draw(const std::function<void(Frame&)>& render);

    [[nodiscard]] Result<void> show_cursor();
    [[nodiscard]] bool cursor_hidden() const { return cursor_hidden_; }

    /// The area of the last frame (of the size found at creation before any).
    [[nodiscard]] Rect area() const { return previous_.area; }
    [[nodiscard]] Output& output() { return output_; }

private:
    Terminal(Output output, SizeQuery size, Rect area);

    Output output_;
    SizeQuery size_;
    Buffer previous_;
    bool cursor_hidden_ = false;
    bool owner_ = true;
};

}  // namespace tavrin_workflow::tui::terminal
