#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "status/status_file.h"
#include "status/tracked.h"

namespace tavrin_workflow::status {

/// The line a listing makes of one item (its entry name and its status
/// file), or none to leave the item out. Called from several threads at once.
using StatusLine = std::function<std::optional<std::string>(std::string_view name, const StatusFile& file)>;

/// The lines `line` makes of the listed items, in list order. An item whose
/// status file does not exist (a workstream folder without STATUS.md, a
/// dangling link) is left out; any other file that cannot be read or is no
/// status file fails the whole listing, and the first such item in list
/// order decides the error. Above a few thousand items the files are read
/// on a few threads.
[[nodiscard]] Result<std::vector<std::string>> status_lines(const TrackedEntries& items, TrackedKind kind,
                                                            const StatusLine& line);

}  // namespace tavrin_workflow::status
