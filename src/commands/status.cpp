/*
 * Shows, lists and changes the status of tracked items, with the kind choosing between workstreams
 * and patches throughout. run_for_kind checks the repository, then picks one of three actions from
 * which of `item` and `action` is present, or fails with the usage text. Show and set print the
 * same fields through append_fields, while a listing packs each item into one row.
 */
#include "commands/status.h"

#include <utility>
#include <variant>

#include "status/repository.h"
#include "status/status_change.h"
#include "status/status_file.h"
#include "status/status_lines.h"
#include "status/tracked.h"

namespace tavrin_workflow::commands::status {

namespace {

namespace fs = std::filesystem;
using tavrin_workflow::status::capitalize;
using tavrin_workflow::status::change_status;
using tavrin_workflow::status::ensure_initialized;
using tavrin_workflow::status::entry_display_name;
using tavrin_workflow::status::find_repo_root;
using tavrin_workflow::status::join_pr_numbers;
using tavrin_workflow::status::list_tracked_entries;
using tavrin_workflow::status::resolve_tracked_path;
using tavrin_workflow::status::status_lines;
using tavrin_workflow::status::StatusFile;
using tavrin_workflow::status::TrackedKind;
using tavrin_workflow::status::validate_status;

// Every form starts with the same indented prefix: program "tvw" with the patch kind gives "  tvw
// patch status".
std::string usage(std::string_view program, TrackedKind kind) {
    std::string prefix = "  " + std::string(program) + (kind == TrackedKind::Patch ? " patch status" : " status");
    std::string label(word(kind));
    return "Usage:\n" + prefix + " <" + label + ">\n" + prefix + " set <" + label +
           "> <status> [--summary <text>] [--pr <number>]... [--clear-prs]\n" + prefix +
           " list [--status <value>]";
}

/// The numbers joined by ", "; none when the list is absent or empty, which
/// both show no PRs at all.
std::optional<std::string> pr_numbers(const StatusFile& file) {
    if (!file.prs || file.prs->empty()) return std::nullopt;
    return join_pr_numbers(*file.prs);
}

/// The lines after the heading line of show and set.
void append_fields(Lines& lines, const StatusFile& file) {
    lines.push_back("Status: " + file.status);
    lines.push_back("Summary: " + file.summary);
    lines.push_back("Updated: " + file.updated);
    if (auto numbers = pr_numbers(file)) lines.push_back("PRs: " + *numbers);
}

// The item is first resolved to a path within its kind; the status file and the heading name both
// derive from that path.
CommandResult show(const fs::path& root, std::string_view item, TrackedKind kind) {
    auto path = TRY(resolve_tracked_path(root, item, kind));
    auto file = TRY(StatusFile::read(status_path(kind, path)));
    Lines lines{capitalize(word(kind)) + ": " + display_name(kind, path)};
    append_fields(lines, file);
    return lines;
}

/// "{name}: {status} | {updated} | {summary}" and the PRs, if any, in a
/// string no longer than the row: a listing keeps every row until it ends.
std::string row(std::string_view name, const StatusFile& file) {
    constexpr std::string_view separator = " | ", prs = " | PRs: ";
    const auto numbers = pr_numbers(file);
    std::string row;
    // The 2 stands for ": ". With a name of 4 characters, a status of 6, an update of 10 and a
    // summary of 5, the size is 4+2+6+3+10+3+5 = 33; the PR text "12, 13" adds 8+6, giving 47.
    // Keep this sum in step with the appends below.
    row.reserve(name.size() + 2 + file.status.size() + separator.size() + file.updated.size() + separator.size() +
                file.summary.size() + (numbers ? prs.size() + numbers->size() : 0));
    row.append(name).append(": ").append(file.status).append(separator).append(file.updated).append(separator);
    row.append(file.summary);
    if (numbers) row.append(prs).append(*numbers);
    return row;
}

CommandResult list(const fs::path& root, const std::optional<std::string>& filter, TrackedKind kind) {
    // An unknown status in the filter is refused before any entry is listed, so it is not mistaken
    // for a filter that matches nothing.
    if (filter) TRY(validate_status(*filter));
    const auto items = TRY(list_tracked_entries(root, kind));
    // Every file is read before the filter: a broken one fails the list even
    // when its status would not have matched.
    auto rows = TRY(status_lines(
        items, kind, [&](std::string_view name, const StatusFile& file) -> std::optional<std::string> {
            // nullopt leaves the item out of the listing; the comparison is exact.
            if (filter && file.status != *filter) return std::nullopt;
            return row(entry_display_name(kind, name), file);
        }));
    // Finding nothing is a success with one explanatory line, which names the filter when there
    // was one.
    if (rows.empty()) {
        std::string line = "No " + std::string(directory_word(kind)) + " found";
        if (filter) line += " with status `" + *filter + "`";
        rows.push_back(line + ".");
    }
    return rows;
}

CommandResult set(const fs::path& root, cli::StatusSetArgs args, TrackedKind kind) {
    auto path = TRY(resolve_tracked_path(root, args.item, kind));
    // The fields are moved out of `args` here, after `args.item` has been used. The returned file
    // supplies the lines below, so the report shows the status after the change.
    const auto file = TRY(change_status(
        root, status_path(kind, path), {std::move(args.status), std::move(args.summary), std::move(args.pr), args.clear_prs}));

    Lines lines{"Updated status for " + std::string(word(kind)) + ": " +
                display_name(kind, path)};
    append_fields(lines, file);
    return lines;
}

}  // namespace

CommandResult run_for_kind(const fs::path& start, std::string_view program, std::optional<std::string> item,
                           std::optional<cli::StatusAction> action, TrackedKind kind) {
    // `patch status` has already passed these checks in patch::run, but `status` arrives here
    // directly from the dispatcher and depends on them.
    auto root = TRY(find_repo_root(start));
    TRY(ensure_initialized(root, program));

    // An action carries its own item, as `set` does, or needs none, as `list` does, so a separate
    // item beside it is not accepted.
    if (!item && action) {
        if (auto* listing = std::get_if<cli::StatusList>(&*action)) return list(root, listing->status, kind);
        return set(root, std::get<cli::StatusSetArgs>(std::move(*action)), kind);
    }
    if (item && !action) return show(root, *item, kind);
    // Reached when both or neither were given: `status` alone, or an item followed by an action.
    return fail(usage(program, kind));
}

}  // namespace tavrin_workflow::commands::status
