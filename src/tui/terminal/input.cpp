/*
 * Waits for terminal bytes, feeds them to the decoder and queues the resulting events. Polling
 * fills the queue until it holds something, and reading takes one event from its front.
 */
#include "tui/terminal/input.h"

#include <algorithm>

#include "tui/terminal/backend.h"

namespace tavrin_workflow::tui::terminal {

Result<bool> Input::poll(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    while (ready_.empty()) {
        const bool pending = decoder_.pending();
        // Rounded up, so that a last fraction of a millisecond does not become a zero wait.
        const auto left = std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                                   std::chrono::milliseconds(0));
        if (!TRY(wait_for_input(pending ? ESCAPE_TIME_OUT : left, fd_))) {
            if (!pending) return false;
            // This can add nothing when only the rest of an overlong sequence was being dropped;
            // the loop then waits out the caller's deadline.
            for (Event& event : decoder_.time_out()) ready_.push_back(std::move(event));
            continue;
        }
        const std::string bytes = TRY(read_input(fd_));
        if (bytes.empty()) return fail("The terminal's input was closed");
        for (Event& event : decoder_.feed(bytes)) ready_.push_back(std::move(event));
    }
    return true;
}

Result<Event> Input::read() {
    // A poll that times out is simply repeated, so the queue is not empty after the loop.
    while (!TRY(poll(std::chrono::milliseconds(1000)))) {
    }
    Event event = std::move(ready_.front());
    ready_.pop_front();
    return event;
}

}  // namespace tavrin_workflow::tui::terminal
