#include "github/issue_sync.h"

namespace tavrin_workflow::github {

Result<IssueLink> sync_issue(const GhClient& client, const RepoRef& repo, const std::optional<IssueLink>& existing,
                             std::string_view title, std::string_view body, std::string_view state, bool dry_run) {
    if (dry_run) return existing.value_or(IssueLink{});
    if (existing) return client.update_issue(repo, existing->number, title, body, state);
    auto created = TRY(client.api<IssueResponse>("POST", issues_path(repo),
                                                 text_object({{"title", title}, {"body", body}})));
    // GitHub creates every issue open; a completed item's issue is closed right after.
    if (state == "closed") return client.update_issue(repo, created.number, title, body, "closed");
    return created.link();
}

Result<IssueLink> sync_issue_in_place(const GhClient& client, const RepoRef& repo, std::optional<IssueLink>& link,
                                      std::string_view title, std::string_view body, std::string_view state,
                                      bool dry_run) {
    if (dry_run) return sync_issue(client, repo, link, title, body, state, dry_run);
    if (!link && state == "closed") {
        // A completed item's new issue is created open and kept in `link`
        // before the update below closes it, so a failing close cannot lose it.
        link = TRY(sync_issue(client, repo, std::nullopt, title, body, "open", dry_run));
    }
    link = TRY(sync_issue(client, repo, link, title, body, state, dry_run));
    return *link;
}

}  // namespace tavrin_workflow::github
