#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "status/status_file.h"

namespace tavrin_workflow::status {

/// What a status change sets besides the status itself; absent fields stay as they are.
struct StatusChange {
    std::string status;
    std::optional<std::string> summary{};
    /// Replaces the pull-request list when it holds numbers; an empty list keeps it.
    std::vector<std::uint64_t> prs{};
    bool clear_prs = false;
};

/// The one way a status file changes on disk: under an exclusive lock on the
/// file it is read afresh, `change` applied to what it holds at that moment
/// and the file written back, so that an edit made since any earlier read
/// is kept. A failing `change` leaves the file as it is. Returns the file as
/// written. The file must lie inside `root` once links are resolved.
[[nodiscard]] Result<StatusFile> change_file(const std::filesystem::path& root, const std::filesystem::path& status_file,
                                             const std::function<Result<>(StatusFile&)>& change);

/// The one way an item's status changes on disk: its status file is read,
/// the change applied, `updated` set to today and the file written back, all
/// under an exclusive lock on the file, so that changes made at the same
/// time follow each other. Returns the file as written.
/// The file must lie inside `root` once links are resolved.
[[nodiscard]] Result<StatusFile> change_status(const std::filesystem::path& root,
                                               const std::filesystem::path& status_file, StatusChange change);

}  // namespace tavrin_workflow::status
