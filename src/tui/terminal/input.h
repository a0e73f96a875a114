#pragma once

#include <chrono>
#include <deque>

#include "platform/error.h"
#include "tui/terminal/keys.h"

namespace tavrin_workflow::tui::terminal {

/// Events read from the terminal's input (standard input by default).
class Input {
public:
    /// How long an ESC waits for the rest of a sequence before it is the Esc key.
    static constexpr std::chrono::milliseconds ESCAPE_TIME_OUT{50};

    explicit Input(int fd = 0) : fd_(fd) {}

    /// Waits at most `timeout` for an event; true when one is ready for
    /// `read`. A lone ESC may extend the wait by `ESCAPE_TIME_OUT`.
    [[nodiscard]] Result<bool> poll(std::chrono::milliseconds timeout);
    /// The next event, waiting for one as long as it takes.
    [[nodiscard]] Result<Event> read();

private:
    int fd_;
    KeyDecoder decoder_;
    std::deque<Event> ready_;
};

}  // namespace tavrin_workflow::tui::terminal
