/*
 * Checks both directions between the `github` key of a status file's front matter and a
 * GithubLinkage. The fixture writes a STATUS.md into a temporary directory, loads it through
 * StatusFile, and passes the result to read_linkage or set_linkage_on_status. Writing tests
 * compare the exact text that follows the known keys, which pins key order, indentation and the
 * forms for absent values. Reading tests cover the spellings that mean no linkage, the extras that
 * are tolerated, and the values that are refused. The last test joins the two directions.
 */
#include "github/linkage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tavrin_workflow::github {
namespace {

using status::StatusFile;
using tavrin_workflow::testing::slurp;
using tavrin_workflow::testing::TempDir;

// written() expects a saved file to begin with exactly these bytes and cuts them off by length, so
// the keys here must keep the order and spelling that StatusFile writes. The closing `---` is left
// out so that a test's extra keys can follow.
constexpr std::string_view HEAD = "---\nstatus: open\nsummary: S\nupdated: 2024-01-02\n";

/// A status file read from front matter that carries `extra` after the known keys.
class LinkageTest : public ::testing::Test {
protected:
    // Must stay declared before `path`, whose initializer uses it.
    TempDir dir;
    std::filesystem::path path = dir / "STATUS.md";

    // A failed load is recorded as a test failure and an empty StatusFile is returned, because
    // gtest's ASSERT macros cannot leave a function that returns a value.
    StatusFile read(std::string_view extra) const {
        dir.write("STATUS.md", std::string(HEAD) + std::string(extra) + "---\n\nBody.\n");
        auto file = StatusFile::read(path);
        EXPECT_TRUE(file) << file.error().message;
        return file.value_or(StatusFile{});
    }

    /// The front matter lines after the known keys once `linkage` is stored and written.
    std::string written(const GithubLinkage& linkage, std::string_view extra = "") const {
        // Replaces STATUS.md at `path`, so a test can load the stored form from there afterwards.
        auto file = read(extra);
        EXPECT_TRUE(set_linkage_on_status(file, linkage));
        EXPECT_TRUE(StatusFile::write(file, dir.path(), path));
        auto text = slurp(path);
        EXPECT_TRUE(text.starts_with(HEAD)) << text;
        return text.substr(HEAD.size());
    }
};

// The id is above 4294967295, the largest unsigned 32-bit value, so a reader that narrowed it
// would not compare equal.
const IssueLink SPEC{5000000001, 12, "https://github.com/acme/widgets/issues/12"};

TEST_F(LinkageTest, WritesAPatchLinkInItsFixedForm) {
    GithubLinkage linkage;
    // 4294967297 is 2^32 + 1 and would come out as 1 if it passed through 32 bits.
    linkage.issue = IssueLink{4294967297, 7, "https://github.com/acme/widgets/issues/7"};
    EXPECT_EQ(written(linkage),
              "github:\n  issue:\n    id: 4294967297\n    number: 7\n    url: https://github.com/acme/widgets/issues/7\n"
              "  parent_issue: null\n  sub_issues: {}\n\n---\n\nBody.\n");
}

TEST_F(LinkageTest, WritesSubIssuesInByteOrderWhateverOrderTheyCameIn) {
    GithubLinkage linkage;
    linkage.parent_issue = IssueLink{100, 10, "u10"};
    for (const auto& [artifact, number] : std::vector<std::pair<std::string, std::uint64_t>>{
             {"spec.md", 11}, {"ux.md", 12}, {"plan.md", 13}, {"tasks.md", 14}}) {
        // Id and number differ, as in 1100 and 11 for spec.md, so swapping them would show in the
        // text.
        linkage.sub_issues.emplace(artifact, IssueLink{number * 100, number, "u" + std::to_string(number)});
    }
    // The extra keys go in as zeta, alpha and come out sorted, with `github` in its place between
    // them.
    EXPECT_EQ(written(linkage, "zeta: 1\nalpha: 2\n"),
              "alpha: 2\n"
              "github:\n  issue: null\n  parent_issue:\n    id: 100\n    number: 10\n    url: u10\n"
              "  sub_issues:\n"
              "    plan.md:\n      id: 1300\n      number: 13\n      url: u13\n"
              "    spec.md:\n      id: 1100\n      number: 11\n      url: u11\n"
              "    tasks.md:\n      id: 1400\n      number: 14\n      url: u14\n"
              "    ux.md:\n      id: 1200\n      number: 12\n      url: u12\n"
              "zeta: 1\n\n---\n\nBody.\n");
}

TEST_F(LinkageTest, ReadsTheLinkageFromFrontMatter) {
    GithubLinkage parent_only;
    parent_only.parent_issue = IssueLink{3, 4, "u"};
    GithubLinkage with_spec;
    with_spec.sub_issues.emplace("spec.md", SPEC);
    with_spec.sub_issues.emplace("notes.md", IssueLink{1, 2, "x"});
    struct Case {
        std::string extra;
        GithubLinkage expected;
    };
    // The first six inputs give an empty linkage: no key, a null in several spellings, an empty
    // mapping, and a mapping whose three fields are null.
    const std::vector<Case> cases = {
        {"", {}},
        {"github:\n", {}},
        {"github: null\n", {}},
        {"github: !mine\n", {}},
        {"github: {}\n", {}},
        {"github:\n  issue: null\n  parent_issue: ~\n  sub_issues:\n", {}},
        {"github:\n  parent_issue:\n    id: 3\n    number: 4\n    url: u\n", parent_only},
        // Unknown keys at either level are skipped; tags are looked through;
        // entries under other artifact names are kept.
        {"github:\n  extra: [1, 2]\n  parent_issue: !t\n    id: !t 3\n    number: 4\n    url: !t u\n    title: x\n",
         parent_only},
        {"github:\n  sub_issues:\n    spec.md:\n      id: 5000000001\n      number: 12\n"
         "      url: https://github.com/acme/widgets/issues/12\n    notes.md: {id: 1, number: 2, url: x}\n",
         with_spec},
    };
    for (const auto& [extra, expected] : cases) {
        SCOPED_TRACE(extra);
        auto linkage = read_linkage(read(extra));
        ASSERT_TRUE(linkage) << linkage.error().message;
        EXPECT_EQ(*linkage, expected);
    }
}

TEST_F(LinkageTest, RefusesValuesThatAreNoLinkage) {
    // Id and number must be unquoted non-negative integers and url a string, with none of the
    // three missing. A null is allowed for `issue` but not for an entry of `sub_issues`. Keys must
    // be strings even where an unknown key would be skipped, hence the refusal of `3: x`.
    for (const std::string extra : {
             "github: [1]\n", "github: text\n", "github: 3\n", "github: true\n",
             "github:\n  issue: 7\n", "github:\n  issue: {number: 1, url: u}\n", "github:\n  issue: {id: 1, url: u}\n",
             "github:\n  issue: {id: 1, number: 2}\n", "github:\n  issue: {id: -1, number: 2, url: u}\n",
             "github:\n  issue: {id: 1.5, number: 2, url: u}\n", "github:\n  issue: {id: '1', number: 2, url: u}\n",
             "github:\n  issue: {id: 1, number: 2, url: 3}\n", "github:\n  issue: {id: 1, number: 2, url: null}\n",
             "github:\n  sub_issues: [1]\n", "github:\n  sub_issues:\n    spec.md: null\n",
             "github:\n  sub_issues:\n    1: {id: 1, number: 2, url: u}\n", "github:\n  3: x\n",
             "github:\n  issue: {id: 1, number: 2, url: u, 4: x}\n",
         }) {
        SCOPED_TRACE(extra);
        auto file = read(extra);
        auto before = file;
        auto linkage = read_linkage(file);
        ASSERT_FALSE(linkage);
        EXPECT_EQ(linkage.error().message, "Failed to parse `github` linkage metadata.");
        // The message is the same for each refusal; what was wrong with the value is left to the
        // cause.
        EXPECT_NE(linkage.error().cause, nullptr);
        EXPECT_EQ(file, before);
    }
}

TEST_F(LinkageTest, StoringWhatWasReadGivesTheWrittenForm) {
    auto file = read("github:\n  parent_issue: {id: 3, number: 4, url: u}\n  mine: 1\n");
    auto linkage = read_linkage(file);
    ASSERT_TRUE(linkage);
    // Storing replaces the whole `github` value instead of merging into it: `mine: 1` is gone and
    // the flow-style link is now in block style.
    EXPECT_EQ(written(*linkage, "github:\n  parent_issue: {id: 3, number: 4, url: u}\n  mine: 1\n"),
              "github:\n  issue: null\n  parent_issue:\n    id: 3\n    number: 4\n    url: u\n  sub_issues: {}\n"
              "\n---\n\nBody.\n");
    EXPECT_EQ(read_linkage(*StatusFile::read(path)), *linkage);
}

}  // namespace
}  // namespace tavrin_workflow::github
