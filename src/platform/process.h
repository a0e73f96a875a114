#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"

/// Child processes: the one place that starts programs. A program runs from
/// an argument vector (never through a shell) with this process's
/// environment, and is waited for without a time limit.
namespace tavrin_workflow::process {

/// What the child reads as its standard input.
enum class Input {
    Inherit,  ///< this process's own standard input
    Empty,    ///< nothing: end of file at once
    Pipe,     ///< `Request::input_text`, written whole, then closed
};

/// The default cap on each of a child's output streams: 64 MiB.
inline constexpr std::size_t OUTPUT_LIMIT = std::size_t{64} << 20;

struct Request {
    /// A bare name is looked up on `PATH`; a name with a slash is used as it is
    /// (relative to `directory` when that is set).
    std::string program;
    std::vector<std::string> arguments{};
    /// The child's working directory; empty keeps this process's own.
    std::filesystem::path directory{};
    Input input = Input::Empty;
    std::string input_text{};
    /// The most bytes kept of each output stream: a child that writes more
    /// is ended, so that a program that prints without end cannot exhaust
    /// this process's memory.
    std::size_t output_limit = OUTPUT_LIMIT;

    bool operator==(const Request&) const = default;
};

/// How the child ended: its exit code, or the signal that ended it.
struct Exit {
    enum class Kind { Code, Signal };
    Kind kind = Kind::Code;
    int value = 0;

    /// Ended normally with exit code 0.
    [[nodiscard]] bool succeeded() const { return kind == Kind::Code && value == 0; }
    bool operator==(const Exit&) const = default;
};

/// Everything the child wrote, and how it ended.
struct Output {
    std::string standard_output;
    std::string standard_error;
    Exit exit;

    bool operator==(const Output&) const = default;
};

/// The step of a run that failed; callers name each in their own words.
enum class Stage {
    Start,  ///< the program could not be started (missing, not executable, no such directory)
    Input,  ///< the standard-input text could not be delivered; the child is abandoned, not waited for
    Wait,   ///< the output or the exit status could not be collected
    TooLarge,   ///< an output stream passed `Request::output_limit`; the child was ended
};

/// A run that failed before the child's exit status was known.
struct Failure {
    Stage stage;
    Error cause;  ///< the operating system's error

    bool operator==(const Failure&) const = default;
};

/// Starts the program, feeds its standard input, drains its standard output
/// and standard error together (so that neither pipe can block the child)
/// and waits for it to end. A child that closed its input before reading all
/// of it gives a `Stage::Input` failure, never a broken-pipe signal. The
/// child holds no descriptor but its three standard streams, and it starts
/// with default signal handling whatever this process ignores.
[[nodiscard]] std::expected<Output, Failure> run(const Request& request);

}  // namespace tavrin_workflow::process
