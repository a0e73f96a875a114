#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"

namespace tavrin_workflow::commands {

/// What a command reports, in order; each line without its line break.
/// User text (a summary, a reference) is inserted verbatim, so a line may
/// itself hold line breaks.
using Lines = std::vector<std::string>;

/// The outcome of one command: its lines, or the first error.
using CommandResult = Result<Lines>;

/// A line a command has to say while it still runs (a wait it makes), for
/// the entry to show at once; commands never print it themselves.
using Notice = std::function<void(const std::string& line)>;

}  // namespace tavrin_workflow::commands
