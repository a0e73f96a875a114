#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.h"

/// Standard output and standard error as a command line writes to them.
namespace tavrin_workflow::console {

enum class Stream { Output, Error };

/// Writes each line followed by a line feed. When the stream is a terminal,
/// each line is written in its printable form (`text::printable`), so that
/// no text can move the cursor, retitle the window or forge another line;
/// anywhere else the bytes go unchanged. A failure's message names the
/// stream and the system's description ("Failed to write standard output:
/// No space left on device (os error 28)").
[[nodiscard]] Result<> write_lines(Stream stream, std::span<const std::string> lines);

/// Writes `text`, whose lines end with line feeds, in the same way: on a
/// terminal each line in its printable form, the line feeds kept.
[[nodiscard]] Result<> write_text(Stream stream, std::string_view text);

/// Whether `error` came from writing to a pipe whose reader has gone.
[[nodiscard]] bool is_closed_reader(const Error& error);

/// Runs a program's `body` so that running out of memory anywhere in it
/// ends with the one line "Out of memory" on standard error and exit status
/// 1, never an abort: a `std::bad_alloc` that reaches this frame, or one
/// that meets a `noexcept` boundary on its way. Returns the body's status.
[[nodiscard]] int run_program(const std::function<int()>& body);

}  // namespace tavrin_workflow::console
