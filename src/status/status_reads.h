#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/yaml.h"
#include "status/status_file.h"
#include "status/tracked.h"

namespace tavrin_workflow::status {

/// `StatusFile::read` of the listed item at `index`, its file read relative
/// to the open base folder and its YAML through `reader`; the errors name
/// the file's full path. Leaves the file's path relative to that folder in
/// `relative`, which is working room kept from one call to the next.
[[nodiscard]] Result<StatusFile> read_listed_status(const TrackedEntries& items, TrackedKind kind, std::size_t index,
                                                    yaml::Reader& reader, std::string& relative);

/// What a reading does with one item's status file: the item's place in
/// the list, its entry name and the file. Called from several threads at
/// once, at most once for each place.
using StatusVisit = std::function<void(std::size_t index, std::string_view name, StatusFile&& file)>;

/// Reads the status file of each listed item and hands it to `visit`. An
/// item whose status file does not exist (a workstream folder without
/// STATUS.md, a dangling link) is passed over; any other file that cannot be
/// read or is no status file fails the whole reading, and the first such
/// item in list order decides the error (items past it may have been
/// visited by then). Above a few thousand items the files are read on a
/// few threads.
[[nodiscard]] Result<> read_status_files(const TrackedEntries& items, TrackedKind kind, const StatusVisit& visit);

}  // namespace tavrin_workflow::status
