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
/// load time and never changed afterwards. Its texts share one allocation,
/// since the interface holds an item for every tracked file.
class TrackedItem {
public:
    TrackedItem() = default;
    TrackedItem(SharedPath base, std::string_view name, std::string_view status, std::string_view summary,
                std::string_view updated, std::vector<std::uint64_t> prs, status::TrackedKind kind);

    /// The folder of the item's kind as the item list gave it: the root
    /// joined with `workflow/workstreams` or `workflow/patches`. One load
    /// shares it between all items of a kind.
    [[nodiscard]] const SharedPath& base() const { return base_; }
    /// The item's entry in `base`: a workstream's folder, a patch's file.
    [[nodiscard]] std::string_view name() const { return piece(0, name_end_); }
    /// `status::entry_display_name` of the name.
    [[nodiscard]] std::string_view display_name() const { return piece(display_begin_, display_end_); }
    [[nodiscard]] std::string_view status() const { return piece(name_end_, status_end_); }
    [[nodiscard]] std::string_view summary() const { return piece(status_end_, summary_end_); }
    [[nodiscard]] std::string_view updated() const { return piece(summary_end_, updated_end_); }
    /// Empty when the front matter has no `prs` key.
    [[nodiscard]] std::span<const std::uint64_t> prs() const { return prs_; }
    [[nodiscard]] status::TrackedKind kind() const { return kind_; }

    /// As the item list gave it: `base` joined with `name`.
    [[nodiscard]] std::filesystem::path path() const { return base_.get() / name(); }

    /// The five workstream documents in order, or a patch's one.
    [[nodiscard]] std::span<const ArtifactKind> artifacts() const;

    bool operator==(const TrackedItem&) const = default;

private:
    [[nodiscard]] std::string_view piece(std::uint32_t begin, std::uint32_t end) const {
        return std::string_view(texts_).substr(begin, end - begin);
    }

    SharedPath base_;
    /// The name, status, summary and updated texts one after the other, then
    /// the display name unless it is the start of the name.
    std::string texts_;
    std::uint32_t name_end_ = 0;
    std::uint32_t status_end_ = 0;
    std::uint32_t summary_end_ = 0;
    std::uint32_t updated_end_ = 0;
    std::uint32_t display_begin_ = 0;
    std::uint32_t display_end_ = 0;
    std::vector<std::uint64_t> prs_;
    status::TrackedKind kind_ = status::TrackedKind::Workstream;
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
