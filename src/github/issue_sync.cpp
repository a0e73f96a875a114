/*
 * Creates or updates a single issue through the client. One function does the work on a link the
 * caller owns, and the other runs it on a private copy for callers that want only the result.
 */
#include "github/issue_sync.h"

namespace tavrin_workflow::github {

Result<IssueLink> sync_issue(const GhClient& client, const RepoRef& repo, const std::optional<IssueLink>& existing,
                             std::string_view title, std::string_view body, std::string_view state, bool dry_run) {
    auto link = existing;
    return sync_issue_in_place(client, repo, link, title, body, state, dry_run);
}

Result<IssueLink> sync_issue_in_place(const GhClient& client, const RepoRef& repo, std::optional<IssueLink>& link,
                                      std::string_view title, std::string_view body, std::string_view state,
                                      bool dry_run) {
    // Comes before any client call; an unlinked item yields number 0.
    if (dry_run) return link.value_or(IssueLink{});
    if (link) {
        // On failure `TRY` returns before the assignment, so the stored link survives.
        link = TRY(client.update_issue(repo, link->number, title, body, state));
        return *link;
    }
    const auto path = issues_path(repo);
    auto created = TRY(client.api<IssueResponse>("POST", path, text_object({{"title", title}, {"body", body}})));
    // Must precede the closing call: if that fails, the caller already holds the new number and
    // its next attempt updates the issue.
    link = TRY(checked_link(repo, path, created));
    // GitHub creates every issue open; a completed item's issue is closed right after.
    if (state == "closed") link = TRY(client.update_issue(repo, created.number, title, body, "closed"));
    return *link;
}

}  // namespace tavrin_workflow::github
