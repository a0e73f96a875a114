#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/error.h"
#include "status/status_file.h"

/// The links between a tracked item and its GitHub issues, kept in the
/// item's front matter under `github`.
namespace tavrin_workflow::github {

struct IssueLink {
    std::uint64_t id = 0;      ///< GitHub's id of the issue, used to link sub-issues
    std::uint64_t number = 0;  ///< the issue number within the repository
    std::string url;

    bool operator==(const IssueLink&) const = default;
};

struct GithubLinkage {
    std::optional<IssueLink> issue;         ///< a patch's issue
    std::optional<IssueLink> parent_issue;  ///< a workstream's issue
    /// A workstream's artifact issues by file name, in byte order.
    std::map<std::string, IssueLink> sub_issues;

    bool operator==(const GithubLinkage&) const = default;
};

/// The linkage under the front-matter key `github`: empty when the key is
/// absent or null. Fails with "Failed to parse `github` linkage metadata."
[[nodiscard]] Result<GithubLinkage> read_linkage(const status::StatusFile& file);

/// Stores `linkage` under `github` in its written form (`issue`,
/// `parent_issue`, `sub_issues`, absent links as null); neither writes the
/// file nor touches `updated`. Fails with "Failed to render GitHub linkage".
[[nodiscard]] Result<> set_linkage_on_status(status::StatusFile& file, const GithubLinkage& linkage);

}  // namespace tavrin_workflow::github
