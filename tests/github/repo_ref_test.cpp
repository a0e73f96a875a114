/*
 * Runs parse_repo_ref over tables of accepted and refused texts. Accepted forms must yield the
 * owner and name, which to_string joins again as owner/name whatever the input looked like, and
 * refused ones share a single message.
 */
#include "github/repo_ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin_workflow::github {
namespace {

TEST(ParseRepoRef, ReadsTheAddressFormsOfOneRepository) {
    // Surrounding white space, including U+3000, is dropped. The https prefix and the `.git`
    // suffix come off repeatedly, so "widgets.git.git" becomes "widgets".
    const std::vector<std::pair<std::string, RepoRef>> cases = {
        {"acme/widgets", {"acme", "widgets"}},
        {"https://github.com/acme/widgets", {"acme", "widgets"}},
        {"https://github.com/acme/widgets.git", {"acme", "widgets"}},
        {"git@github.com:acme/widgets.git", {"acme", "widgets"}},
        {"git@github.com:acme/widgets", {"acme", "widgets"}},
        {"  \t\u3000acme/widgets\n", {"acme", "widgets"}},
        {"acme/widgets.git.git", {"acme", "widgets"}},
        {"https://github.com/https://github.com/acme/widgets", {"acme", "widgets"}},
        {"https://github.com/git@github.com:acme/widgets", {"acme", "widgets"}},
        // Nothing inside the pieces is examined or trimmed.
        {"my org/wid gets", {"my org", "wid gets"}},
        {"acme/.git-tools", {"acme", ".git-tools"}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        auto repo = parse_repo_ref(text);
        ASSERT_TRUE(repo) << repo.error().message;
        EXPECT_EQ(*repo, expected);
        EXPECT_EQ(to_string(*repo), expected.owner + "/" + expected.name);
    }
}

TEST(ParseRepoRef, RefusesEverythingElse) {
    // "acme/.git" fails because removing the suffix leaves an empty name. Prefixes match by exact
    // case, and the https prefix is not looked for behind the git@ one, although the reverse order
    // is accepted.
    for (const std::string text : {"", "acme", "acme/", "/widgets", "acme/widgets/", "a/b/c", "acme//widgets",
                                   "acme/.git", "git@github.com:https://github.com/acme/widgets",
                                   "HTTPS://GITHUB.COM/acme/widgets", "http://github.com/acme/widgets",
                                   "https://gitlab.com/acme/widgets", "ssh://git@github.com/acme/widgets"}) {
        SCOPED_TRACE(text);
        auto repo = parse_repo_ref(text);
        ASSERT_FALSE(repo);
        EXPECT_EQ(repo.error().message, "GitHub repository must use owner/name format.");
    }
}

}  // namespace
}  // namespace tavrin_workflow::github
