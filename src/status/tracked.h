#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

/// The two kinds of tracked work, their item lists and reference resolution.
namespace tavrin_workflow::status {

/// The kind of a tracked item; the functions below hold everything that differs between kinds.
enum class TrackedKind : std::uint8_t { Workstream, Patch };

/// "workstreams" or "patches": the directory under `workflow/` and the plural word.
[[nodiscard]] std::string_view directory_word(TrackedKind kind);
/// "workstream" or "patch".
[[nodiscard]] std::string_view word(TrackedKind kind);
/// The root joined with `workflow` and the directory word.
[[nodiscard]] std::filesystem::path base_directory(const std::filesystem::path& root, TrackedKind kind);
/// The item's status file: a workstream's `STATUS.md`, a patch itself.
[[nodiscard]] std::filesystem::path status_path(TrackedKind kind, const std::filesystem::path& item);
/// A workstream's folder name; a patch's file name without its trailing ".md"s;
/// "<unknown-workstream>" or "<unknown-patch>" when there is no valid UTF-8 name.
[[nodiscard]] std::string display_name(TrackedKind kind, const std::filesystem::path& item);

/// `text` with its first character replaced by its full upper-case mapping.
[[nodiscard]] std::string capitalize(std::string_view text);

/// The items of one kind ordered by id, then name byte by byte; empty when
/// the kind's directory cannot be looked at.
[[nodiscard]] Result<std::vector<std::filesystem::path>> list_tracked_items(const std::filesystem::path& root,
                                                                           TrackedKind kind);

/// "{Kind} not found: {reference}. Use the numeric id or full name from workflow/{dir}/."
[[nodiscard]] Error not_found_error(std::string_view reference, TrackedKind kind);

/// The item a user's reference names: an exact path first, then a scan for
/// an entry whose name (a patch's without ".md") or id prefix equals it.
[[nodiscard]] Result<std::filesystem::path> resolve_tracked_path(const std::filesystem::path& root,
                                                                std::string_view reference, TrackedKind kind);

}  // namespace tavrin_workflow::status
