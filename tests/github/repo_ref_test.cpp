/*
 * Runs parse_repo_ref over a table of accepted texts and a table of refused ones. Accepted texts
 * must give the expected owner and name and print back as plain owner/name, whatever address form
 * they came in. Refused texts must all give the same message.
 */
#include "github/repo_ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin_workflow::github {
namespace {

TEST(ParseRepoRef, ReadsTheAddressFormsOfOneRepository) {
    // Surrounding whitespace goes first, including the non-ASCII space U+3000. Repeated `.git`
    // endings are all removed, so `widgets.git.git` gives `widgets`. An https prefix may be
    // followed by another prefix. The last row holds the longest accepted parts, 39 characters for
    // the owner and 100 for the name.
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
        {"acme/.git-tools", {"acme", ".git-tools"}},
        {"a-b-c/x_y.z-1", {"a-b-c", "x_y.z-1"}},
        {"Acme9/...", {"Acme9", "..."}},
        {std::string(39, 'o') + "/" + std::string(100, 'n'), {std::string(39, 'o'), std::string(100, 'n')}},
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
    // `acme/.git` fails because nothing is left of the name once the ending is removed. The
    // ssh-style prefix followed by the https one is refused, though the reverse order is accepted.
    // Prefixes are case-sensitive, `.` and `..` are no names although `...` is, and the last two
    // texts are one character over the limits.
    for (const std::string& text : std::vector<std::string>{"", "acme", "acme/", "/widgets", "acme/widgets/", "a/b/c", "acme//widgets",
                                   "acme/.git", "git@github.com:https://github.com/acme/widgets",
                                   "HTTPS://GITHUB.COM/acme/widgets", "http://github.com/acme/widgets",
                                   "https://gitlab.com/acme/widgets", "ssh://git@github.com/acme/widgets",
                                   // Texts that would reach into another REST path or query.
                                   "acme/widgets?per_page=1&x=", "../..", "acme/..", "acme/.", "my org/widgets",
                                   "acme/wid gets", "acme/widgets#1", "-acme/widgets", "acme-/widgets",
                                   "ac--me/widgets", "ac_me/widgets", "acme/wid%2Fgets", "acm\xc3\xa9/widgets",
                                   std::string(40, 'o') + "/widgets", "acme/" + std::string(101, 'n')}) {
        SCOPED_TRACE(text);
        auto repo = parse_repo_ref(text);
        ASSERT_FALSE(repo);
        EXPECT_EQ(repo.error().message, "GitHub repository must use owner/name format.");
    }
}

}  // namespace
}  // namespace tavrin_workflow::github
