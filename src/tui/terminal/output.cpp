/*
 * Collects written bytes in a state block that copies of an `Output` share, then hands them on in
 * one batch. `write` only appends to the buffer; `flush` empties it into the descriptor or into
 * the in-memory `contents`. Bytes written through one copy therefore go out when another copy is
 * flushed.
 */
#include "tui/terminal/output.h"

#include <unistd.h>

#include "platform/fd.h"

namespace tavrin_workflow::tui::terminal {
namespace {

constexpr int NO_DESCRIPTOR = -1;

}  // namespace

struct Output::State {
    /// Borrowed, never closed here: standard output, or a descriptor its
    /// giver goes on using and closes.
    int fd = NO_DESCRIPTOR;
    bool to_memory = false;
    std::string buffered;
    std::string contents;
    std::uint64_t flushed = 0;
};

Output::Output(std::shared_ptr<State> state) : state_(std::move(state)) {}

Output Output::standard_output() { return file_descriptor(STDOUT_FILENO); }

Output Output::file_descriptor(int fd) {
    auto state = std::make_shared<State>();
    state->fd = fd;
    return Output(std::move(state));
}

Output Output::memory() {
    auto state = std::make_shared<State>();
    state->to_memory = true;
    return Output(std::move(state));
}

void Output::write(std::string_view bytes) { state_->buffered += bytes; }

Result<void> Output::flush() {
    State& state = *state_;
    // Taken out of the buffer before the write, so a batch that fails is not sent again by the
    // next `flush`.
    const std::string bytes = std::move(state.buffered);
    state.buffered.clear();
    if (bytes.empty()) return {};
    if (state.to_memory) {
        state.contents += bytes;
    } else {
        TRY(fd::write_all(state.fd, bytes));
    }
    // Reached only when the whole batch was handed on: on failure `TRY` has already returned, and
    // the count stays as it was.
    state.flushed += bytes.size();
    return {};
}

std::uint64_t Output::bytes_flushed() const { return state_->flushed; }

const std::string& Output::contents() const { return state_->contents; }

void write_standard_error(std::string_view text) { (void)fd::write_all(STDERR_FILENO, text); }

}  // namespace tavrin_workflow::tui::terminal
