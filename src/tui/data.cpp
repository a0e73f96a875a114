#include "tui/data.h"

#include <algorithm>
#include <array>

#include "platform/files.h"
#include "platform/text.h"
#include "status/layout.h"
#include "status/status_file.h"
#include "status/status_reads.h"

namespace tavrin_workflow::tui {

namespace fs = std::filesystem;
using status::TrackedKind;

namespace {

constexpr std::array<ArtifactKind, 5> WORKSTREAM_ARTIFACTS{ArtifactKind::Status, ArtifactKind::Spec,
                                                           ArtifactKind::Ux, ArtifactKind::Plan,
                                                           ArtifactKind::Tasks};
constexpr std::array<ArtifactKind, 1> PATCH_ARTIFACTS{ArtifactKind::Patch};

}  // namespace

std::string_view file_name(ArtifactKind kind) {
    switch (kind) {
        using enum ArtifactKind;
        case Status: return status::STATUS_FILE;
        case Spec: return status::SPEC_FILE;
        case Ux: return status::UX_FILE;
        case Plan: return status::PLAN_FILE;
        case Tasks: return status::TASKS_FILE;
        case Patch: return "";
    }
    return "";
}

std::string_view label(ArtifactKind kind) {
    switch (kind) {
        using enum ArtifactKind;
        case Status: return "STATUS";
        case Spec: return "SPEC";
        case Ux: return "UX";
        case Plan: return "PLAN";
        case Tasks: return "TASKS";
        case Patch: return "PATCH";
    }
    return "";
}

std::span<const ArtifactKind> TrackedItem::artifacts() const {
    if (kind == TrackedKind::Patch) return PATCH_ARTIFACTS;
    return WORKSTREAM_ARTIFACTS;
}

Result<std::vector<TrackedItem>> load_items(const fs::path& root) {
    std::vector<TrackedItem> items;
    for (TrackedKind kind : {TrackedKind::Workstream, TrackedKind::Patch}) {
        const auto listed = TRY(status::list_tracked_entries(root, kind));
        // Each item read fills its own slot; a slot left without a path is an
        // item without a status file.
        const std::size_t first = items.size();
        items.resize(first + listed.names.size());
        TRY(status::read_status_files(
            listed, kind, [&](std::size_t index, std::string_view name, status::StatusFile&& file) {
                items[first + index] = TrackedItem{
                    .path = listed.base / name,
                    .display_name = std::string(status::entry_display_name(kind, name)),
                    .status = std::move(file.status),
                    .summary = std::move(file.summary),
                    .updated = std::move(file.updated),
                    .prs = std::move(file.prs).value_or(std::vector<std::uint64_t>{}),
                    .kind = kind,
                };
            }));
        std::erase_if(items, [](const TrackedItem& item) { return item.path.empty(); });
    }
    // std::string compares as unsigned bytes, shorter prefix first.
    std::ranges::stable_sort(items, {}, &TrackedItem::display_name);
    return items;
}

std::string read_artifact(const TrackedItem& item, ArtifactKind kind) {
    fs::path path = item.path;
    if (item.kind == TrackedKind::Workstream && kind != ArtifactKind::Patch) {
        path /= file_name(kind);
    }
    auto content = files::read_text(path);
    if (content) return std::move(*content);
    const std::string line = "Failed to read artifact: " + content.error().message;
    return "Missing artifact: " + text::display_path(path) + "\n\n" + std::string(text::trim_white_space(line));
}

std::string preview_title(const TrackedItem& item, ArtifactKind kind) {
    std::string title = item.display_name + " \u00B7 ";
    if (item.kind == TrackedKind::Patch) return title + "PATCH";
    bool first = true;
    for (ArtifactKind artifact : WORKSTREAM_ARTIFACTS) {
        if (!first) title += ' ';
        first = false;
        const std::string name(label(artifact));
        title += artifact == kind ? "[" + name + "]" : name;
    }
    return title;
}

}  // namespace tavrin_workflow::tui
