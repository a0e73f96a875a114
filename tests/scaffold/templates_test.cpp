/*
 * Holds the scaffold text constants to golden files and to a few plain-text rules. Both tests draw
 * on the parameter list at the end, so a constant is covered once it has an entry there, and a
 * change to its text needs the same change in its golden file.
 */
#include "scaffold/templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

#include "support/golden.h"

namespace tavrin_workflow::scaffold {
namespace {

struct TemplateCase {
    // Becomes the test name suffix, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::string_view text;
    const char* golden;  ///< under tests/golden/templates
};

// Names the case in the test log instead of dumping its bytes.
void PrintTo(const TemplateCase& c, std::ostream* out) { *out << c.name; }

class Template : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(Template, IsItsGoldenFile) {
    EXPECT_EQ(GetParam().text, testing::golden(std::string("templates/") + GetParam().golden));
}

TEST_P(Template, IsAsciiWithSingleEmptyLinesAndOneFinalLineFeed) {
    const std::string_view text = GetParam().text;
    // Line feed is the one control character let through, so tabs and carriage returns fail along
    // with non-ASCII bytes.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= ' ' && c <= '~'); }));
    EXPECT_TRUE(text.ends_with("\n"));
    EXPECT_FALSE(text.ends_with("\n\n"));
    // Two line feeds in a row make one empty line and pass; a third would make a second empty
    // line.
    EXPECT_EQ(text.find("\n\n\n"), std::string_view::npos);
    EXPECT_EQ(text.find(" \n"), std::string_view::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, Template,
    ::testing::Values(TemplateCase{"repository_decisions", REPOSITORY_DECISIONS_README, "repository-decisions-readme.md"},
                      TemplateCase{"status", WORKSTREAM_STATUS, "workstream-status.md"},
                      TemplateCase{"spec", WORKSTREAM_SPEC, "workstream-spec.md"},
                      TemplateCase{"ux", WORKSTREAM_UX, "workstream-ux.md"},
                      TemplateCase{"plan", WORKSTREAM_PLAN, "workstream-plan.md"},
                      TemplateCase{"tasks", WORKSTREAM_TASKS, "workstream-tasks.md"},
                      TemplateCase{"workstream_decisions", WORKSTREAM_DECISIONS_README,
                                   "workstream-decisions-readme.md"},
                      TemplateCase{"patch", PATCH, "patch.md"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin_workflow::scaffold
