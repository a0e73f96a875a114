#include "github/repo_ref.h"

#include <algorithm>

#include "platform/text.h"

namespace tavrin_workflow::github {

namespace {

constexpr std::string_view HTTPS_PREFIX = "https://github.com/";
constexpr std::string_view SSH_PREFIX = "git@github.com:";
constexpr std::string_view GIT_SUFFIX = ".git";

bool is_letter_or_digit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

/// GitHub's rule for account names: letters, digits and single hyphens
/// between them, at most 39 characters.
bool is_owner(std::string_view owner) {
    if (owner.empty() || owner.size() > 39 || owner.front() == '-' || owner.back() == '-') return false;
    for (std::size_t at = 0; at < owner.size(); ++at) {
        if (owner[at] == '-' ? owner[at + 1] == '-' : !is_letter_or_digit(owner[at])) return false;
    }
    return true;
}

/// GitHub's rule for repository names: letters, digits, '.', '-' and '_',
/// at most 100 characters; "." and ".." would walk the REST path.
bool is_name(std::string_view name) {
    if (name.empty() || name.size() > 100 || name == "." || name == "..") return false;
    return std::ranges::all_of(name, [](char c) { return is_letter_or_digit(c) || c == '.' || c == '-' || c == '_'; });
}

}  // namespace

std::string to_string(const RepoRef& repo) { return repo.owner + "/" + repo.name; }

Result<RepoRef> parse_repo_ref(std::string_view text) {
    auto rest = text::trim_white_space(text);
    // The HTTPS prefix goes first, so one that follows an SSH prefix stays
    // and the text is refused.
    while (rest.starts_with(HTTPS_PREFIX)) rest.remove_prefix(HTTPS_PREFIX.size());
    while (rest.starts_with(SSH_PREFIX)) rest.remove_prefix(SSH_PREFIX.size());
    while (rest.ends_with(GIT_SUFFIX)) rest.remove_suffix(GIT_SUFFIX.size());

    // Both pieces end up in REST paths, so nothing outside GitHub's own
    // name rules may pass: no query, no "..", no blanks.
    auto slash = rest.find('/');
    if (slash == std::string_view::npos || !is_owner(rest.substr(0, slash)) || !is_name(rest.substr(slash + 1))) {
        return fail("GitHub repository must use owner/name format.");
    }
    return RepoRef{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
}

}  // namespace tavrin_workflow::github
