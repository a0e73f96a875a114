#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace tavrin_workflow::tui::terminal {

/// Where the terminal's bytes go: a file descriptor, or memory (for tests).
/// Writes collect until `flush`. Copies share one stream, so a terminal and
/// whoever set it up write in order to the same place.
class Output {
public:
    [[nodiscard]] static Output standard_output();
    /// `fd` stays the caller's: written to, never closed.
    [[nodiscard]] static Output file_descriptor(int fd);
    [[nodiscard]] static Output memory();

    void write(std::string_view bytes);
    /// Hands what was written to the file descriptor (or memory); on
    /// failure the bytes not yet written are discarded.
    [[nodiscard]] Result<void> flush();

    /// Bytes handed on by `flush` so far.
    [[nodiscard]] std::uint64_t bytes_flushed() const;
    /// Everything flushed to a memory output (empty for a file descriptor).
    [[nodiscard]] const std::string& contents() const;

private:
    struct State;
    explicit Output(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

/// Writes `text` to standard error as it is, ignoring failures: for the last
/// words of a terminal that could not be restored.
void write_standard_error(std::string_view text);

}  // namespace tavrin_workflow::tui::terminal
