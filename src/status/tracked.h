#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"

/// The two kinds of tracked work, their item lists and reference resolution.
namespace tavrin_workflow::status {

/// The kind of a tracked item; the functions below hold everything that differs between kinds.
enum class TrackedKind : std::uint8_t { Workstream, Patch };

/// "workstreams" or "patches": the directory under `workflow/` and the plural word.
[[nodiscard]] std::string_view directory_word(TrackedKind kind);
/// "workstream" or "patch".
[[nodiscard]] std::string_view word(TrackedKind kind);
/// The root joined with `workflow` and the directory word; relative to the
/// root for an empty one.
[[nodiscard]] std::filesystem::path base_directory(const std::filesystem::path& root, TrackedKind kind);
/// The item's status file: a workstream's `STATUS.md`, a patch itself.
[[nodiscard]] std::filesystem::path status_path(TrackedKind kind, const std::filesystem::path& item);
/// A workstream's folder name; a patch's file name without its trailing ".md"s;
/// "<unknown-workstream>" or "<unknown-patch>" when there is no valid UTF-8 name.
[[nodiscard]] std::string display_name(TrackedKind kind, const std::filesystem::path& item);

/// `display_name` of the item whose entry in the base directory is `name`:
/// a part of `name`, or one of the two fixed texts.
[[nodiscard]] std::string_view entry_display_name(TrackedKind kind, std::string_view name);

/// `text` with its first character replaced by its full upper-case mapping.
[[nodiscard]] std::string capitalize(std::string_view text);

/// The items of one kind ordered by id, then name byte by byte; empty when
/// the kind's directory cannot be looked at.
[[nodiscard]] Result<std::vector<std::filesystem::path>> list_tracked_items(const std::filesystem::path& root,
                                                                           TrackedKind kind);

/// The items of one kind as the names of their entries in the base
/// directory, in the order of `list_tracked_items`, and that directory kept
/// open for reading them; no directory when the kind's cannot be looked at.
struct TrackedEntries {
    std::filesystem::path base;
    std::optional<files::Directory> directory;
    std::vector<std::string> names;

    /// The base joined with each name.
    [[nodiscard]] std::vector<std::filesystem::path> paths() const;
};

/// The items as `list_tracked_items` lists them, without a path made for each.
[[nodiscard]] Result<TrackedEntries> list_tracked_entries(const std::filesystem::path& root, TrackedKind kind);

/// "{Kind} not found: {reference}. Use the numeric id or full name from workflow/{dir}/."
[[nodiscard]] Error not_found_error(std::string_view reference, TrackedKind kind);

/// The item a user's reference names: an exact path first, then a scan for
/// an entry whose name (a patch's without ".md") or id prefix equals it.
[[nodiscard]] Result<std::filesystem::path> resolve_tracked_path(const std::filesystem::path& root,
                                                                std::string_view reference, TrackedKind kind);

/// `resolve_tracked_path` for a reference that may only be a name: an entry
/// of the kind's base directory or an id. Anything that is no single name
/// (empty, ".", "..", holding a '/') names no item.
[[nodiscard]] Result<std::filesystem::path> resolve_tracked_name(const std::filesystem::path& root,
                                                                std::string_view reference, TrackedKind kind);

}  // namespace tavrin_workflow::status
