/*
 * Collects bytes and hands them on in one go at a flush, either to a file descriptor or to a
 * string that can be read back. The state sits behind a shared pointer, so a flush through one
 * copy sends what was written through the others too. The descriptor is not closed here.
 */
#include "tui/terminal/output.h"

#include <unistd.h>

#include <cerrno>

namespace tavrin_workflow::tui::terminal {
namespace {

// A memory output keeps this value, since its flush never reaches `write_all`.
constexpr int no_descriptor = -1;

/// Writes all of `bytes` to `fd`, resuming after interruptions and short writes.
Result<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // An interrupted call has written nothing, so the same bytes can be tried again
            // without loss or repetition.
            if (errno == EINTR) continue;
            return std::unexpected(os_error(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace

struct Output::State {
    int fd = no_descriptor;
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
    // The bytes leave the shared buffer before the write, so a failed flush does not send them
    // again next time.
    const std::string bytes = std::move(state.buffered);
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    state.buffered.clear();
    if (bytes.empty()) return {};
    if (state.to_memory) {
        state.contents += bytes;
    } else {
        TRY(write_all(state.fd, bytes));
    }
    // Reached only when everything was handed on; a flush that fails part way adds nothing to the
    // count.
    state.flushed += bytes.size();
    return {};
}

std::uint64_t Output::bytes_flushed() const { return state_->flushed; }

const std::string& Output::contents() const { return state_->contents; }

void write_standard_error(std::string_view text) { (void)write_all(STDERR_FILENO, text); }

}  // namespace tavrin_workflow::tui::terminal
