/*
 * Pins the built-in document templates by size, first line, placeholder counts and selected
 * passages, without touching the file system. A table-driven fixture applies the same shape and
 * character rules to each of the eight templates, and separate tests check the front matter, code
 * fences, tables and decision lists. Both rely on two small helpers that split a text into lines
 * and count occurrences. Because exact byte lengths are part of the table, nearly any edit to a
 * template needs a matching change here.
 */
#include "scaffold/templates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin_workflow::scaffold {
namespace {

// A final line feed ends the last line and does not add an empty one: "a\n\n" gives "a" and "". A
// last line without a line feed is still kept, and an empty text gives no lines at all.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// Counts matches that do not overlap, so "{{" occurs twice in "{{{{". The searched text must not
// be empty, or the position would stop moving and the loop would not end.
std::size_t count(std::string_view text, std::string_view what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) {
        ++found;
    }
    return found;
}

// The expected shape of one template. Lengths are in bytes, and the placeholder counts refer to
// the unfilled text.
struct TemplateCase {
    const char* name;
    std::string_view text;
    std::size_t length;
    const char* first_line;
    const char* title_placeholder;
    std::size_t title_placeholders;
    std::size_t today_placeholders;
};

// Names the case in the test log instead of dumping its bytes.
void PrintTo(const TemplateCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* WS_TITLE = "{{WORKSTREAM_TITLE}}";
constexpr const char* PATCH_TITLE = "{{PATCH_TITLE}}";

class TemplateShape : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateShape, HasItsLengthFirstLineAndPlaceholders) {
    const TemplateCase& c = GetParam();
    EXPECT_EQ(c.text.size(), c.length);
    // front() needs at least one line, so a template in this table must not be empty.
    EXPECT_EQ(lines_of(c.text).front(), c.first_line);
    EXPECT_EQ(count(c.text, c.title_placeholder), c.title_placeholders);
    EXPECT_EQ(count(c.text, "{{TODAY}}"), c.today_placeholders);
    // Counts every opening pair of braces, known or not. A misspelt or additional placeholder
    // raises this number above the sum of the two known kinds and fails, though both counts above
    // may still be right. For the patch template the sum is 2 + 1 = 3.
    EXPECT_EQ(count(c.text, "{{"), c.title_placeholders + c.today_placeholders);
}

TEST_P(TemplateShape, IsAsciiWithSingleEmptyLinesAndOneFinalLineFeed) {
    const std::string_view text = GetParam().text;
    // Space to tilde is the printable ASCII range, so tabs, carriage returns and bytes of
    // multi-byte characters fail as well.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= ' ' && c <= '~'); }));
    EXPECT_TRUE(text.ends_with("\n"));
    EXPECT_FALSE(text.ends_with("\n\n"));
    // Three line feeds in a row would mean two empty lines next to each other.
    EXPECT_EQ(text.find("\n\n\n"), std::string_view::npos);
    for (const std::string& line : lines_of(text)) EXPECT_FALSE(line.ends_with(" ")) << line;
}

// The repository README is the one template without placeholders, so its title placeholder only
// serves to count zero. The date appears just in the two templates with front matter. The patch
// title is counted twice, once in the summary and once in the heading, while the status template
// uses its title in the summary alone.
INSTANTIATE_TEST_SUITE_P(
    Templates, TemplateShape,
    ::testing::Values(
        TemplateCase{"repository_decisions", REPOSITORY_DECISIONS_README, 2383, "# Decisions", WS_TITLE, 0, 0},
        TemplateCase{"status", WORKSTREAM_STATUS, 277, "---", WS_TITLE, 1, 1},
        TemplateCase{"spec", WORKSTREAM_SPEC, 547, "# Feature Spec: {{WORKSTREAM_TITLE}}", WS_TITLE, 1, 0},
        TemplateCase{"ux", WORKSTREAM_UX, 1142, "# UX Spec: {{WORKSTREAM_TITLE}}", WS_TITLE, 1, 0},
        TemplateCase{"plan", WORKSTREAM_PLAN, 715, "# Plan: {{WORKSTREAM_TITLE}}", WS_TITLE, 1, 0},
        TemplateCase{"tasks", WORKSTREAM_TASKS, 279, "# Tasks: {{WORKSTREAM_TITLE}}", WS_TITLE, 1, 0},
        TemplateCase{"workstream_decisions", WORKSTREAM_DECISIONS_README, 182, "# Workstream Decisions", WS_TITLE, 1, 0},
        TemplateCase{"patch", PATCH, 502, "---", PATCH_TITLE, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Templates, FrontMatterTemplatesStartWithTheStatusHead) {
    using ::testing::ElementsAre;
    const auto status = lines_of(WORKSTREAM_STATUS);
    // Takes iterators eight lines in, so the template must have at least that many; the full count
    // is checked only afterwards.
    EXPECT_THAT(std::vector(status.begin(), status.begin() + 8),
                ElementsAre("---", "status: open", "summary: {{WORKSTREAM_TITLE}} is active and ready for implementation.",
                            "updated: {{TODAY}}", "---", "", "# Status", ""));
    EXPECT_EQ(status.size(), 10u);
    EXPECT_EQ(status[9], "Corvel views can understand the current state of the work and any linked PRs.");

    const auto patch = lines_of(PATCH);
    // The patch heading follows directly after the front matter and one empty line, and it holds
    // the second title placeholder.
    EXPECT_THAT(std::vector(patch.begin(), patch.begin() + 7),
                ElementsAre("---", "status: open", "summary: {{PATCH_TITLE}} is active and ready for implementation.",
                            "updated: {{TODAY}}", "---", "", "# Patch: {{PATCH_TITLE}}"));
    EXPECT_EQ(patch.size(), 32u);
    EXPECT_EQ(patch.back(), "- [Related issue, PR, or workstream]");
}

TEST(Templates, CodeFencesAndTableDividers) {
    const std::string ux(WORKSTREAM_UX);
    // The line feeds at both ends are part of the match, so the fence must keep an empty line
    // before and after it, and the indentation inside must stay as it is.
    EXPECT_NE(ux.find("\n\n```gherkin\nScenario: [Behavioral scenario]\n  Given ...\n  When ...\n  Then ...\n```\n\n"
                      "## References\n"),
              std::string::npos);

    const std::string plan(WORKSTREAM_PLAN);
    EXPECT_NE(plan.find("\n\n```text\n[Planned files and folders]\n```\n\n### Design Constraints\n"), std::string::npos);
    // Header, divider and row must follow each other without a gap, since an empty line would end
    // a Markdown table. The leading line feed makes the header start its own line.
    EXPECT_NE(plan.find("\n| Area | Changes Required |\n|------|-----------------|\n| [Area] | [Change] |\n"),
              std::string::npos);
    EXPECT_NE(plan.find("\n| Risk | Impact | Likelihood | Mitigation |\n|------|--------|------------|------------|\n"
                        "| [Risk] | [Impact] | [Likelihood] | [Mitigation] |\n"),
              std::string::npos);
}

TEST(Templates, WorkstreamDecisionsIndexNamesTheTitle) {
    // Compared whole because the text is short; the title placeholder sits between backticks.
    EXPECT_EQ(WORKSTREAM_DECISIONS_README,
              "# Workstream Decisions\n\n"
              "This folder is for decisions local to `{{WORKSTREAM_TITLE}}`.\n\n"
              "Promote decisions to `workflow/decisions/` when they become durable across future workstreams.\n");
}

TEST(Templates, RepositoryDecisionsIndexEndsWithTheElevenRecords) {
    const auto lines = lines_of(REPOSITORY_DECISIONS_README);
    // Has to stop the test, because with fewer lines the unsigned subtraction below would wrap
    // around to a huge index.
    ASSERT_GE(lines.size(), 13u);
    // Counted from the end: eleven records, one empty line and the heading make 13. A further
    // record moves these offsets to 14, 13 and 12, and also changes the length in the table above.
    EXPECT_EQ(lines[lines.size() - 13], "## Current ADRs");
    EXPECT_EQ(lines[lines.size() - 12], "");
    EXPECT_THAT(
        std::vector(lines.end() - 11, lines.end()),
        ::testing::ElementsAre(
            "- `001` [`workflow artifact root`](./001-workflow-artifact-root.md): keep repo-level planning artifacts "
            "under `workflow/`",
            "- `002` [`bootstrap with one skill`](./002-bootstrap-with-one-skill.md): start with a single "
            "`tavrin-workflow` skill before splitting capabilities",
            "- `003` [`workstream numbering`](./003-workstream-numbering.md): use `001` to `999`, then continue "
            "naturally with `1000+`",
            "- `004` [`use STATUS.md files for workstream state`](./004-use-status-files-for-workstream-state.md): "
            "keep workstream paths stable and store lifecycle state in `STATUS.md`",
            "- `005` [`use frontmatter as canonical status "
            "metadata`](./005-use-frontmatter-as-canonical-status-metadata.md): make frontmatter the machine-readable "
            "source of truth for `STATUS.md`",
            "- `006` [`start with proposed, open, and "
            "completed`](./006-start-with-proposed-open-completed-status-values.md): keep the initial status model "
            "intentionally small",
            "- `007` [`resolve planning questions during workstream "
            "creation`](./007-resolve-planning-questions-during-workstream-creation.md): keep workstreams "
            "implementation-ready by default, while allowing focused open questions only when the human explicitly "
            "defers a decision",
            "- `008` [`create STATUS.md when a workstream is "
            "created`](./008-create-status-file-when-a-workstream-is-created.md): every new workstream should start "
            "with a status file",
            "- `009` [`track related pull requests in status "
            "metadata`](./009-track-related-pull-requests-in-status-metadata.md): support an optional `prs` field for "
            "linked PR numbers",
            "- `010` [`use patches for lightweight tracked work`](./010-use-patches-for-lightweight-tracked-work.md): "
            "track narrow fixes and minor enhancements in `workflow/patches/` instead of forcing every PR into a full "
            "workstream",
            "- `011` [`focus standards support on OpenAPI, AsyncAPI, and JSON "
            "Schema`](./011-focus-standards-support-on-openapi-asyncapi-and-json-schema.md): keep first-class "
            "standards support focused on API and data contracts"));
    // Matched with the empty lines around it, so the text must remain a paragraph of its own.
    EXPECT_NE(std::string(REPOSITORY_DECISIONS_README)
                  .find("\n\nWorkstream-local decisions should stay beside the workstream in "
                        "`workflow/workstreams/<id>/decisions/` until they need to be promoted here.\n\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tavrin_workflow::scaffold
