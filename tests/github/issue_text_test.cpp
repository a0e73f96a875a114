/*
 * Pins the exact titles and bodies of the issues made from workstreams, their documents and
 * patches. Most expected bodies are spelled out in full, from the shared banner to the last
 * character, so a change of wording or spacing in the templates shows up here.
 */
#include "github/issue_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin_workflow::github {
namespace {

constexpr std::string_view BANNER =
    "> This issue is managed by `tavrin-workflow`. Update the repo artifact instead of editing GitHub directly.";

TEST(IssueText, Titles) {
    // The name splits at its first hyphen: `7-fix__login  page` gives number 7 and the words `Fix
    // Login Page`, and a name without a hyphen gets no number. Runs of separators collapse, a
    // word's first character is uppercased and the rest kept, so `hELLO` becomes `HELLO`. The
    // literals are split after `\x9f` because a following `e` would count as part of the hex
    // escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {workstream_title("001-user-auth"), "Workstream 001: User Auth"},
        {workstream_title("notes"), "Workstream: Notes"},
        {workstream_title("001-"), "Workstream 001: "},
        {workstream_title("-x"), "Workstream : X"},
        {workstream_title("7-fix__login  page"), "Workstream 7: Fix Login Page"},
        {artifact_title("001-user-auth", "spec.md"), "001-user-auth/spec.md"},
        {patch_title("0007-fix-login"), "Patch 0007: Fix Login"},
        {patch_title("readme"), "Patch: Readme"},
        {titleize("stra\xc3\x9f" "e-hELLO"), "Stra\xc3\x9f" "e HELLO"},
        {titleize("\xc3\x9f" "x"), "SSx"},
        {titleize(""), ""},
        {titleize(" -_ "), ""},
    };
    for (const auto& [title, expected] : cases) EXPECT_EQ(title, expected);
}

TEST(IssueText, WorkstreamBodyEndsWithOneLineFeed) {
    EXPECT_EQ(workstream_body({"001-user-auth", "open", "Sign in\nand out", "/repo/workflow/workstreams/001-user-auth"}),
              std::string(BANNER) +
                  "\n\n- Workstream: `001-user-auth`\n- Status: `open`\n- Summary: Sign in\nand out\n"
                  "- Path: `/repo/workflow/workstreams/001-user-auth`\n"
                  "- Synced files: `spec.md`, `ux.md`, `plan.md`, `tasks.md`\n");
}

TEST(IssueText, DocumentBodiesEndAtTheLastVisibleCharacter) {
    const ItemFacts workstream{"001-a", "completed", "unused", "/r/workflow/workstreams/001-a"};
    // Trailing blanks go, including the ideographic space U+3000, while inner blank lines stay.
    // The summary is not shown in this body.
    EXPECT_EQ(artifact_body(workstream, "ux.md", "# UX\n\nText.\n\n \t\n\u3000\n"),
              std::string(BANNER) +
                  "\n\n- Workstream: `001-a`\n- Artifact: `ux.md`\n- Status: `completed`\n"
                  "- Path: `/r/workflow/workstreams/001-a/ux.md`\n\n---\n\n# UX\n\nText.");
    // A document of blank lines leaves nothing, but the template's own blank line after its `---`
    // stays.
    EXPECT_EQ(artifact_body(workstream, "plan.md", "\n\n"),
              std::string(BANNER) +
                  "\n\n- Workstream: `001-a`\n- Artifact: `plan.md`\n- Status: `completed`\n"
                  "- Path: `/r/workflow/workstreams/001-a/plan.md`\n\n---\n\n");

    const std::string patch_file = "---\nstatus: open\nsummary: Fix it\nupdated: 2024-01-01\n---\n\n# Fix\n\n";
    // The file goes in with its front matter, so the `---` of the template is followed by the
    // file's own.
    EXPECT_EQ(patch_body({"0007-fix-login", "open", "Fix it", "/r/workflow/patches/0007-fix-login.md"}, patch_file),
              std::string(BANNER) +
                  "\n\n- Patch: `0007-fix-login`\n- Status: `open`\n- Summary: Fix it\n"
                  "- Path: `/r/workflow/patches/0007-fix-login.md`\n\n---\n\n"
                  "---\nstatus: open\nsummary: Fix it\nupdated: 2024-01-01\n---\n\n# Fix");
    // A path that is not UTF-8 is shown with the replacement character.
    EXPECT_NE(patch_body({"p", "open", "", "/r/\xff.md"}, "x").find("- Path: `/r/\xef\xbf\xbd.md`"), std::string::npos);
}

}  // namespace
}  // namespace tavrin_workflow::github
