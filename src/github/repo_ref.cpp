/*
 * Turns the ways a GitHub repository is commonly written into an owner and a name, and back into
 * "owner/name". Parsing strips the known prefixes and suffix from a view of the text and copies
 * only the two parts it accepts.
 */
#include "github/repo_ref.h"

#include "platform/text.h"

namespace tavrin_workflow::github {

namespace {

constexpr std::string_view HTTPS_PREFIX = "https://github.com/";
constexpr std::string_view SSH_PREFIX = "git@github.com:";
constexpr std::string_view GIT_SUFFIX = ".git";

}  // namespace

std::string to_string(const RepoRef& repo) { return repo.owner + "/" + repo.name; }

Result<RepoRef> parse_repo_ref(std::string_view text) {
    auto rest = text::trim_white_space(text);
    // The HTTPS prefix goes first, so one that follows an SSH prefix stays
    // and the text is refused.
    while (rest.starts_with(HTTPS_PREFIX)) rest.remove_prefix(HTTPS_PREFIX.size());
    while (rest.starts_with(SSH_PREFIX)) rest.remove_prefix(SSH_PREFIX.size());
    while (rest.ends_with(GIT_SUFFIX)) rest.remove_suffix(GIT_SUFFIX.size());

    auto slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size() ||
        rest.find('/', slash + 1) != std::string_view::npos) {
        return fail("GitHub repository must use owner/name format.");
    }
    return RepoRef{std::string(rest.substr(0, slash)), std::string(rest.substr(slash + 1))};
}

}  // namespace tavrin_workflow::github
