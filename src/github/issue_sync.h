#pragma once

#include <optional>
#include <string_view>

#include "github/client.h"
#include "github/linkage.h"
#include "github/repo_ref.h"
#include "platform/error.h"

namespace tavrin_workflow::github {

/// Creates or updates one issue and returns its link. A dry run calls
/// nothing and returns the stored link (or one of zeros). A stored link is
/// updated with the title, body and state every time; without one the
/// issue is created, and closed at once when `state` is "closed".
[[nodiscard]] Result<IssueLink> sync_issue(const GhClient& client, const RepoRef& repo,
                                           const std::optional<IssueLink>& existing, std::string_view title,
                                           std::string_view body, std::string_view state, bool dry_run);

/// `sync_issue` on a link kept by the caller: `link` holds a new issue as
/// soon as GitHub has created it, so a failure after that (the closing
/// call) cannot lose it, and the final link once the call succeeds. A dry
/// run leaves it as it is.
[[nodiscard]] Result<IssueLink> sync_issue_in_place(const GhClient& client, const RepoRef& repo,
                                                    std::optional<IssueLink>& link, std::string_view title,
                                                    std::string_view body, std::string_view state, bool dry_run);

}  // namespace tavrin_workflow::github
