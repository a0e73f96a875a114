/*
 * Maps a kind of tracked work to its folder and words, lists that kind's entries in a fixed order,
 * and resolves a user's reference to one path. Listing and resolving both start from
 * `base_directory` and read the disk anew on each call. When that folder cannot be found, listing
 * succeeds with no names, while resolving gives the not-found error. `resolve_tracked_name`
 * filters the reference before handing it to `resolve_tracked_path`, which tries exact paths and
 * then scans the folder.
 */
#include "status/tracked.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/files.h"
#include "platform/text.h"
#include "status/layout.h"
#include "status/names.h"

namespace tavrin_workflow::status {

namespace fs = std::filesystem;

std::string_view directory_word(TrackedKind kind) {
    return kind == TrackedKind::Workstream ? "workstreams" : "patches";
}

std::string_view word(TrackedKind kind) { return kind == TrackedKind::Workstream ? "workstream" : "patch"; }

fs::path base_directory(const fs::path& root, TrackedKind kind) {
    return workflow_directory(root) / directory_word(kind);
}

fs::path status_path(TrackedKind kind, const fs::path& item) {
    return kind == TrackedKind::Workstream ? item / STATUS_FILE : item;
}

namespace {

bool is_name(const fs::path& name) { return !name.empty() && name != "." && name != ".."; }

}  // namespace

std::string display_name(TrackedKind kind, const fs::path& item) {
    auto name = last_component(item);
    if (!name) return kind == TrackedKind::Workstream ? "<unknown-workstream>" : "<unknown-patch>";
    return std::string(entry_display_name(kind, *name));
}

std::string_view entry_display_name(TrackedKind kind, std::string_view name) {
    // The fallback texts are literals, so the returned view outlives the call. `TrackedItem` tells
    // them from a part of `name` by the data pointer.
    if (!text::is_valid_utf8(name)) return kind == TrackedKind::Workstream ? "<unknown-workstream>" : "<unknown-patch>";
    return kind == TrackedKind::Workstream ? name : without_patch_extensions(name);
}

std::string capitalize(std::string_view value) {
    if (value.empty()) return {};
    auto first = text::decode(value);
    auto rest = value.substr(first.length);
    // The upper-case form is a string because it can be longer than one character, as "SS" is for
    // "ß". An invalid first sequence is copied unchanged.
    return (first.valid ? text::to_upper(first.code_point) : std::string(value.substr(0, first.length))) +
           std::string(rest);
}

Result<TrackedEntries> list_tracked_entries(const fs::path& root, TrackedKind kind) {
    TrackedEntries listed{base_directory(root, kind), std::nullopt, {}};
    // The result then has no open directory, but also no names, so `read_listed_status` has no
    // index for which it would dereference `directory`.
    if (!files::exists(listed.base)) return listed;
    auto wanted = kind == TrackedKind::Workstream ? files::FileType::Directory : files::FileType::Regular;

    listed.directory.emplace(TRY(context(files::open_directory(listed.base), "Failed to read ", listed.base)));
    struct Keyed {
        std::uint32_t id;
        bool valid;  // UTF-8: an invalid name sorts as the empty one
        std::string name;
    };
    std::vector<Keyed> items;
    for (auto& entry : TRY(files::list_directory(*listed.directory, listed.base))) {
        auto type = TRY(context(files::entry_type(listed.base, entry),
                                [&] { return path_message("Failed to inspect ", listed.base / entry.name); }));
        if (type != wanted) continue;
        const bool valid = text::is_valid_utf8(entry.name);
        // Ids compare as numbers, so 2 comes before 10. A name without an id gets the largest
        // value and goes behind all smaller ids.
        auto id = parse_id_prefix(valid ? entry.name : "").value_or(std::numeric_limits<std::uint32_t>::max());
        // `id` and `valid` have to be worked out before this move empties `entry.name`.
        items.push_back({id, valid, std::move(entry.name)});
    }
    // Invalid names with equal ids compare as equal here, so stability keeps them in the order the
    // directory gave.
    std::ranges::stable_sort(items, [](const Keyed& a, const Keyed& b) {
        if (a.id != b.id) return a.id < b.id;
        // std::string_view compares as unsigned bytes through char_traits<char>.
        return (a.valid ? std::string_view(a.name) : "") < (b.valid ? std::string_view(b.name) : "");
    });

    listed.names.reserve(items.size());
    for (auto& item : items) listed.names.push_back(std::move(item.name));
    return listed;
}

std::vector<fs::path> TrackedEntries::paths() const {
    std::vector<fs::path> paths;
    paths.reserve(names.size());
    for (const auto& name : names) paths.push_back(base / name);
    return paths;
}

Result<std::vector<fs::path>> list_tracked_items(const fs::path& root, TrackedKind kind) {
    return TRY(list_tracked_entries(root, kind)).paths();
}

Error not_found_error(std::string_view reference, TrackedKind kind) {
    // The empty root makes the message show the folder relative to the root, whatever root the
    // caller used.
    return Error{capitalize(word(kind)) + " not found: " + std::string(reference) +
                     ". Use the numeric id or full name from " + base_directory({}, kind).native() + "/.",
                 nullptr};
}

namespace {

/// U+FFFD, which stands for each invalid sequence of a name as it is shown.
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

/// Whether the name as shown, `name`, is what the reference names: the
/// whole name (a patch's without ".md"), or its id before the first "-".
bool names_reference(TrackedKind kind, std::string_view name, std::string_view reference) {
    const std::string_view compared = kind == TrackedKind::Workstream ? name : without_patch_extensions(name);
    // The id is compared as text: "007-fix.md" matches "007" and "007-fix", but not "7". A name
    // without a dash, such as "12.md", can match only as a whole.
    const auto dash = name.find('-');
    return compared == reference || (dash != std::string_view::npos && name.substr(0, dash) == reference);
}

/// The path with its last component's extension set to "md"; a path that
/// ends without a name (a separator, "..") stays as it is.
fs::path with_md_extension(fs::path path) {
    // Without this guard, "patches/" would become "patches/.md" and ".." would become "...md". An
    // extension already there is replaced, not added to.
    if (is_name(path.filename())) path.replace_extension("md");
    return path;
}

}  // namespace

Result<fs::path> resolve_tracked_path(const fs::path& root, std::string_view reference, TrackedKind kind) {
    auto base = base_directory(root, kind);
    if (!files::exists(base)) return std::unexpected(not_found_error(reference, kind));

    auto joined = base / fs::path(std::string(reference));
    if (kind == TrackedKind::Workstream) {
        // An exact hit returns before the scan, so it wins over entries that share its id and is
        // never ambiguous.
        if (files::is_directory(joined)) return joined;
    } else {
        if (files::is_regular_file(joined)) return joined;
        // Lets "003-fix" find "003-fix.md" directly.
        if (auto md = with_md_extension(joined); files::is_regular_file(md)) return md;
    }

    // Only a name that matches as its bytes stand, or any name when the
    // reference holds a replacement character, is worth its shown form.
    const bool replaced_reference = reference.find(REPLACEMENT) != std::string_view::npos;
    std::optional<fs::path> match;
    // The scan cannot stop at the first match, because a second one turns the result into an
    // error. `match` is therefore used only when the count is exactly one.
    std::size_t matches = 0;
    TRY(files::visit_directory(base, [&](const files::DirEntry& entry) -> Result<> {
        auto type = TRY(context(files::entry_type(base, entry),
                                [&] { return path_message("Failed to inspect ", base / entry.name); }));
        if (type != files::FileType::Directory && type != files::FileType::Regular) return {};
        const bool raw = names_reference(kind, entry.name, reference);
        if (!raw && !replaced_reference) return {};
        // An invalid name is judged by its shown form, a valid one by `raw`. A name made of "4-"
        // and one bad byte thus matches "4", and also "4-" followed by U+FFFD.
        if (!text::is_valid_utf8(entry.name) ? names_reference(kind, text::lossy_utf8(entry.name), reference) : raw) {
            ++matches;
            match = base / entry.name;
        }
        return {};
    }));
    if (matches == 1) return *match;
    if (matches == 0) return std::unexpected(not_found_error(reference, kind));
    return fail(capitalize(word(kind)) + " reference is ambiguous: " + std::string(reference));
}

Result<fs::path> resolve_tracked_name(const fs::path& root, std::string_view reference, TrackedKind kind) {
    // This has to come before the join in `resolve_tracked_path`: there an absolute reference
    // would replace the base folder, and ".." would climb out of it.
    if (!is_name(fs::path(std::string(reference))) || reference.find('/') != std::string_view::npos)
        return std::unexpected(not_found_error(reference, kind));
    return resolve_tracked_path(root, reference, kind);
}

}  // namespace tavrin_workflow::status
