#include "github/item_sync.h"

#include <algorithm>
#include <tuple>

#include "github/issue_sync.h"
#include "github/issue_text.h"
#include "github/linkage.h"
#include "platform/files.h"
#include "platform/text.h"
#include "status/layout.h"
#include "status/status_change.h"
#include "status/status_file.h"

namespace tavrin_workflow::github {

namespace {

namespace fs = std::filesystem;
using status::StatusFile;
using status::TrackedKind;

/// What one item's sync works with.
struct Mirror {
    const GhClient& client;
    const fs::path& root;
    const RepoRef& repo;
    bool dry_run;
    std::string state;  ///< "closed" for a completed item, else "open"
};

/// The last component as UTF-8 text, trailing separators and "." ignored;
/// none for "..", a root or invalid UTF-8.
std::optional<std::string> final_component(const fs::path& path) {
    auto name = status::last_component(path);
    if (!name || !text::is_valid_utf8(*name)) return std::nullopt;
    return name;
}

/// The path as the repository names it, whoever runs the sync and wherever
/// the clone lies: relative to the root, '/'-separated.
fs::path repository_path(const fs::path& root, const fs::path& path) {
    auto relative = path.lexically_relative(root);
    return relative.empty() ? path : relative;
}

/// Links the artifact issue under the parent unless the parent's one
/// listing already holds it.
Result<> link_sub_issue(const Mirror& mirror, const IssueLink& parent, const IssueLink& child) {
    auto path = issues_path(mirror.repo) + "/" + std::to_string(parent.number) + "/sub_issues";
    auto listed = TRY(mirror.client.api<std::vector<IssueResponse>>("GET", path));
    if (std::ranges::any_of(listed, [&](const IssueResponse& issue) { return issue.id == child.id; })) return {};
    json::Object body;
    body.emplace("sub_issue_id", json::Value{child.id});
    TRY(mirror.client.api<json::Value>("POST", path, json::Value{std::move(body)}));
    return {};
}

Result<> mirror_workstream(const Mirror& mirror, const fs::path& path, const StatusFile& file,
                           GithubLinkage& linkage) {
    auto name = final_component(path);
    if (!name) return fail(path_message("Invalid workstream path: ", path));
    const ItemFacts facts{*name, file.status, file.summary, repository_path(mirror.root, path)};
    TRY(sync_issue_in_place(mirror.client, mirror.repo, linkage.parent_issue, workstream_title(*name),
                            workstream_body(facts), mirror.state, mirror.dry_run));
    for (auto artifact : ARTIFACTS) {
        auto artifact_path = path / artifact;
        auto document = TRY(context(files::read_text(artifact_path), "Failed to read ", artifact_path));
        const std::string key(artifact);
        std::optional<IssueLink> link;
        if (auto found = linkage.sub_issues.find(key); found != linkage.sub_issues.end()) link = found->second;
        auto synced = sync_issue_in_place(mirror.client, mirror.repo, link, artifact_title(*name, artifact),
                                          artifact_body(facts, artifact, document), mirror.state, mirror.dry_run);
        // Recorded before the listing and linking, so that an issue created
        // here is updated, not created again, by the next run.
        if (link) linkage.sub_issues.insert_or_assign(key, *link);
        auto child = TRY(std::move(synced));
        if (!mirror.dry_run) TRY(link_sub_issue(mirror, *linkage.parent_issue, child));
    }
    return {};
}

Result<> mirror_patch(const Mirror& mirror, const fs::path& path, const StatusFile& file, GithubLinkage& linkage) {
    auto name = final_component(path);
    if (!name) return fail(path_message("Invalid patch path: ", path));
    auto stem = status::without_patch_extensions(*name);
    auto document = TRY(context(files::read_text(path), "Failed to read ", path));
    TRY(sync_issue_in_place(mirror.client, mirror.repo, linkage.issue, patch_title(stem),
                            patch_body({stem, file.status, file.summary, repository_path(mirror.root, path)}, document),
                            mirror.state,
                            mirror.dry_run));
    return {};
}

/// Stores `linkage` when it differs from what was read; `updated` stays.
/// The file is read again under its lock and only `github` changes, so an
/// edit made while GitHub was answering is kept.
Result<> record(const fs::path& root, const fs::path& path, const GithubLinkage& read, const GithubLinkage& linkage) {
    if (linkage == read) return {};
    TRY(status::change_file(root, path, [&](StatusFile& file) { return set_linkage_on_status(file, linkage); }));
    return {};
}

/// A workstream whose linkage lacks one of its artifact issues.
bool partly_linked(const GithubLinkage& linkage) {
    return std::ranges::any_of(ARTIFACTS, [&](std::string_view artifact) {
        return !linkage.sub_issues.contains(std::string(artifact));
    });
}

/// The item's output line; none when the status filter excludes it.
Result<std::optional<std::string>> sync_item(const SyncItem& item, const SyncRequest& request,
                                             const GhClient& client, const RepoRef& repo) {
    const auto status_path = status::status_path(item.kind, item.path);
    auto file = TRY(StatusFile::read(status_path));
    if (request.status && file.status != *request.status) return std::nullopt;
    const auto read = TRY(read_linkage(file));
    const bool workstream = item.kind == TrackedKind::Workstream;
    const auto display = status::display_name(item.kind, item.path);
    const auto& own = workstream ? read.parent_issue : read.issue;
    if (request.scope == SyncScope::Changed && !own) {
        return "Skipped unlinked " + std::string(status::word(item.kind)) + " in --changed mode: " + display;
    }
    // A CI checkout cannot keep a link it writes, so an issue created there
    // would be created again by every push.
    if (request.scope == SyncScope::Changed && workstream && partly_linked(read)) {
        return "Skipped partly linked " + std::string(status::word(item.kind)) + " in --changed mode: " + display;
    }

    const Mirror mirror{client, client.root, repo, request.dry_run, file.status == "completed" ? "closed" : "open"};
    auto linkage = read;
    auto mirrored = workstream ? mirror_workstream(mirror, item.path, file, linkage)
                               : mirror_patch(mirror, item.path, file, linkage);
    if (request.dry_run) {
        TRY(std::move(mirrored));
        return "Would sync " + std::string(status::word(item.kind)) + ": " + display;
    }
    if (!mirrored) {
        // Keep what GitHub now holds for this item, so a retry updates those
        // issues instead of creating them again; the sync's own error is
        // the one reported, whether or not this write succeeds.
        std::ignore = record(client.root, status_path, read, linkage);
        return std::unexpected(std::move(mirrored).error());
    }
    TRY(record(client.root, status_path, read, linkage));
    const auto& link = workstream ? linkage.parent_issue : linkage.issue;
    return "Synced " + std::string(status::word(item.kind)) + ": " + display + " -> #" + std::to_string(link->number);
}

}  // namespace

Result<std::vector<std::string>> sync_items(const std::vector<SyncItem>& items, const SyncRequest& request,
                                            const GhClient& client, const RepoRef& repo) {
    std::vector<std::string> lines;
    for (const auto& item : items) {
        if (auto line = TRY(sync_item(item, request, client, repo))) lines.push_back(std::move(*line));
    }
    if (lines.empty()) lines.emplace_back("No tracked items required GitHub updates.");
    return lines;
}

}  // namespace tavrin_workflow::github
