#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "status/tracked.h"

/// The interface's snapshot of the tracked items and the documents each
/// one previews.
namespace tavrin_workflow::tui {

/// One previewable document of an item.
enum class ArtifactKind : std::uint8_t { Status, Spec, Ux, Plan, Tasks, Patch };

/// The file inside a workstream folder ("STATUS.md", "spec.md", ...);
/// empty for `Patch`, which is the patch file itself.
[[nodiscard]] std::string_view file_name(ArtifactKind kind);
/// "STATUS", "SPEC", "UX", "PLAN", "TASKS" or "PATCH".
[[nodiscard]] std::string_view label(ArtifactKind kind);

/// A path that many items share, held once; equal by value.
class SharedPath {
public:
    SharedPath() = default;
    explicit SharedPath(std::filesystem::path path)
        : path_(std::make_shared<const std::filesystem::path>(std::move(path))) {}

    /// Empty when none was given.
    [[nodiscard]] const std::filesystem::path& get() const;

    bool operator==(const SharedPath& other) const { return path_ == other.path_ || get() == other.get(); }

private:
    std::shared_ptr<const std::filesystem::path> path_;
};

/// One loaded item: copies of its front matter's lifecycle fields, taken at
/// load time and never changed afterwards.
struct TrackedItem {
    /// The folder of the item's kind as the item list gave it: the root
    /// joined with `workflow/workstreams` or `workflow/patches`. One load
    /// shares it between all items of a kind, which keep only their names.
    SharedPath base;
    /// The item's entry in `base`: a workstream's folder, a patch's file.
    std::string name;
    std::string display_name;
    std::string status;
    std::string summary;
    std::string updated;
    /// Empty when the front matter has no `prs` key.
    std::vector<std::uint64_t> prs;
    status::TrackedKind kind;

    /// As the item list gave it: `base` joined with `name`.
    [[nodiscard]] std::filesystem::path path() const { return base.get() / name; }

    /// The five workstream documents in order, or a patch's one.
    [[nodiscard]] std::span<const ArtifactKind> artifacts() const;

    bool operator==(const TrackedItem&) const = default;
};

/// Every item of both kinds whose status file exists, sorted stably by
/// display name byte by byte (workstreams before patches of the same name).
/// The first listing or status-file error ends the load.
[[nodiscard]] Result<std::vector<TrackedItem>> load_items(const std::filesystem::path& root);

/// The document's text; a file that cannot be read gives a text that names
/// its path and the read error instead, to be previewed like any document.
[[nodiscard]] std::string read_artifact(const TrackedItem& item, ArtifactKind kind);

/// "<name> · PATCH" for a patch; for a workstream the name and the five
/// labels with `kind`'s in brackets.
[[nodiscard]] std::string preview_title(const TrackedItem& item, ArtifactKind kind);

}  // namespace tavrin_workflow::tui
