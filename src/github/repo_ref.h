#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"

namespace tavrin_workflow::github {

/// A GitHub repository: neither part is empty or holds a "/".
struct RepoRef {
    std::string owner;
    std::string name;

    bool operator==(const RepoRef&) const = default;
};

/// "owner/name".
[[nodiscard]] std::string to_string(const RepoRef& repo);

/// Reads "owner/name", also as GitHub's HTTPS address or SSH remote, with
/// or without ".git"; anything else is refused.
[[nodiscard]] Result<RepoRef> parse_repo_ref(std::string_view text);

}  // namespace tavrin_workflow::github
