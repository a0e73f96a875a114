#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/cli.h"
#include "platform/error.h"

namespace tavrin_workflow::cli {

/// A command line that asked for help: the text to show instead of running.
struct HelpText {
    std::string text;

    bool operator==(const HelpText&) const = default;
};

using CommandLine = std::variant<Command, HelpText>;

/// Reads the arguments of `tvw` (without the program's own path) into a
/// command record. A command line that cannot be read (an unknown word, a
/// missing argument, a `--pr` that is not a decimal number below 2^64, an
/// argument that is not valid UTF-8) fails with a short usage message.
/// Shapes that read but make no sense (`status` alone) are left to the runner.
[[nodiscard]] Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments);

}  // namespace tavrin_workflow::cli
