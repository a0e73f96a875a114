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

/// The working room of one thread of `check_in_order`, kept from one item
/// to the next: a YAML reader and a path relative to an open folder.
struct ItemWork {
    yaml::Reader reader;
    std::string relative;
};

/// One item's share of `check_in_order`. Called from several threads at
/// once, at most once for each index.
using ItemCheck = std::function<Result<>(std::size_t index, ItemWork& work)>;

/// Runs `check` for each index below `count` and returns the error of the
/// first failing index, as running them in order would; indexes past it may
/// have been checked by then, those before it all are. Above a few thousand
/// items the work is shared by a few threads.
[[nodiscard]] Result<> check_in_order(std::size_t count, const ItemCheck& check);

/// `StatusFile::read` of the listed item at `index`, its file read relative
/// to the open base folder and its YAML through `work.reader`; the errors
/// name the file's full path. Leaves the file's path relative to that folder
/// in `work.relative`.
[[nodiscard]] Result<StatusFile> read_listed_status(const TrackedEntries& items, TrackedKind kind, std::size_t index,
                                                    ItemWork& work);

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
