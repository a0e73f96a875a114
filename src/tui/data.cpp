/*
 * Loads both kinds of tracked items into one list sorted by display name, and makes the artifact
 * text and title shown for an item. `load_items` lists each kind, lets `read_status_files` fill
 * one slot per entry, possibly from several threads, then drops the empty slots and sorts once.
 * `read_artifact` goes back to the disk on each call and reports a failed read as text, so its
 * callers have no error to handle.
 */
#include "tui/data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "platform/files.h"
#include "platform/text.h"
#include "status/layout.h"
#include "status/status_file.h"
#include "status/status_reads.h"

namespace tavrin_workflow::tui {

namespace fs = std::filesystem;
using status::TrackedKind;

namespace {

// This order is also the order of the labels in `preview_title`. `artifacts` returns a span over
// these constants, so the span does not depend on the item's lifetime.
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
        // A patch is itself the file, so there is no name to append to its path.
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

const fs::path& SharedPath::get() const {
    // Gives the function something to return by reference when `path_` is null.
    static const fs::path none;
    return path_ ? *path_ : none;
}

TrackedItem::TrackedItem(SharedPath base, std::string_view name, std::string_view status, std::string_view summary,
                         std::string_view updated, std::vector<std::uint64_t> prs, TrackedKind kind)
    : base_(std::move(base)), prs_(std::move(prs)), kind_(kind) {
    const std::string_view shown = status::entry_display_name(kind, name);
    // Compared with the caller's `name`, before anything is copied: equal pointers mean the
    // display name is a leading part of the name and needs no copy of its own.
    const bool shown_is_name_start = shown.data() == name.data();
    texts_.reserve(name.size() + status.size() + summary.size() + updated.size() +
                   (shown_is_name_start ? 0 : shown.size()));
    // Offsets stay right when the item is moved, whereas views into a short string would not.
    // Being 32 bits wide, they require the joined texts to stay below 4 GiB.
    const auto end = [this] { return static_cast<std::uint32_t>(texts_.size()); };
    texts_ += name;
    name_end_ = end();
    texts_ += status;
    status_end_ = end();
    texts_ += summary;
    summary_end_ = end();
    texts_ += updated;
    updated_end_ = end();
    if (shown_is_name_start) {
        // For the patch "3-a.md" with status "open" and summary "Fix it", the ends are 6, 10 and
        // 16, and the display name ends at 3.
        display_end_ = static_cast<std::uint32_t>(shown.size());
    } else {
        display_begin_ = end();
        texts_ += shown;
        display_end_ = end();
    }
}

std::span<const ArtifactKind> TrackedItem::artifacts() const {
    if (kind_ == TrackedKind::Patch) return PATCH_ARTIFACTS;
    return WORKSTREAM_ARTIFACTS;
}

namespace {

/// `items` stably sorted by display name, byte by byte, in place: sorting
/// positions and then moving each item once needs no second list of items.
void sort_by_display_name(std::vector<TrackedItem>& items) {
    std::vector<std::uint32_t> order(items.size());
    std::iota(order.begin(), order.end(), 0u);
    // std::string_view compares as unsigned bytes, shorter prefix first.
    std::ranges::stable_sort(order, {}, [&](std::uint32_t at) { return items[at].display_name(); });
    // `order[to]` is where the item that belongs at `to` is now; each cycle
    // of that permutation is walked once.
    for (std::size_t start = 0; start < order.size(); ++start) {
        // Skips items already in place, including those an earlier cycle put there and marked.
        if (order[start] == start) continue;
        TrackedItem first = std::move(items[start]);
        std::size_t to = start;
        // With items C, A, B, `order` is 1, 2, 0: C is set aside, A moves to 0, B to 1, and the
        // loop ends as `from` is back at 0. C then goes to 2.
        for (std::size_t from = order[to]; from != start; from = order[to]) {
            items[to] = std::move(items[from]);
            order[to] = static_cast<std::uint32_t>(to);
            to = from;
        }
        items[to] = std::move(first);
        order[to] = static_cast<std::uint32_t>(to);
    }
}

}  // namespace

Result<std::vector<TrackedItem>> load_items(const fs::path& root) {
    std::vector<TrackedItem> items;
    // Workstreams come first, and the later sort is stable, so a workstream precedes a patch with
    // the same display name.
    for (TrackedKind kind : {TrackedKind::Workstream, TrackedKind::Patch}) {
        const auto listed = TRY(status::list_tracked_entries(root, kind));
        // Each item read fills its own slot; a slot left without a name is an
        // item without a status file.
        const std::size_t first = items.size();
        // All slots exist before the reading starts, so the threads write to separate elements and
        // never resize the vector. With 3 workstreams kept, patch 0 fills slot 3.
        items.resize(first + listed.names.size());
        const SharedPath base(listed.base);
        TRY(status::read_status_files(
            listed, kind, [&](std::size_t index, std::string_view name, status::StatusFile&& file) {
                // An item without `prs` and one with an empty list look the same from here on.
                items[first + index] = TrackedItem(base, name, file.status, file.summary, file.updated,
                                                   std::move(file.prs).value_or(std::vector<std::uint64_t>{}), kind);
            }));
        // Must wait until the reading is done, since erasing shifts the slots that `first + index`
        // points to.
        std::erase_if(items, [](const TrackedItem& item) { return item.name().empty(); });
    }
    sort_by_display_name(items);
    return items;
}

std::string read_artifact(const TrackedItem& item, ArtifactKind kind) {
    fs::path path = item.path();
    // For a patch item the requested kind is ignored and its own file is read.
    if (item.kind() == TrackedKind::Workstream && kind != ArtifactKind::Patch) {
        path /= file_name(kind);
    }
    auto content = files::read_text(path);
    if (content) return std::move(*content);
    const std::string line = "Failed to read artifact: " + content.error().message;
    return "Missing artifact: " + text::display_path(path) + "\n\n" + std::string(text::trim_white_space(line));
}

std::string preview_title(const TrackedItem& item, ArtifactKind kind) {
    std::string title = std::string(item.display_name()) + " \u00B7 ";
    if (item.kind() == TrackedKind::Patch) return title + "PATCH";
    bool first = true;
    for (ArtifactKind artifact : WORKSTREAM_ARTIFACTS) {
        if (!first) title += ' ';
        first = false;
        const std::string name(label(artifact));
        // For the workstream "3-a" and `Plan` the title is "3-a · STATUS SPEC UX [PLAN] TASKS".
        // The labels do not show whether a file exists.
        title += artifact == kind ? "[" + name + "]" : name;
    }
    return title;
}

}  // namespace tavrin_workflow::tui
