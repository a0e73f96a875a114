// The issue objects `gh` prints: what reads is stored as linkage, written and
// read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "github/client.h"
#include "github/linkage.h"
#include "platform/yaml.h"
#include "status/status_file.h"

using namespace tavrin_workflow;

namespace {

// Sends one link through memory, YAML text and back, then compares whole linkages, so a field lost
// or altered on the way shows up.
void stores_unchanged(const github::IssueLink& link, bool as_patch) {
    github::GithubLinkage linkage;
    if (as_patch) {
        linkage.issue = link;
    } else {
        // The same link fills both places, so one input covers the single link and the keyed map.
        linkage.parent_issue = link;
        linkage.sub_issues.emplace("spec.md", link);
    }
    status::StatusFile file;
    file.status = "open";
    file.summary = "s";
    file.updated = "2025-03-07";
    FUZZ_CHECK(github::set_linkage_on_status(file, linkage));
    const auto written = yaml::write(*status::StatusFile::extra_value(file, "github"));
    FUZZ_CHECK(written);
    auto back = yaml::read(*written);
    FUZZ_CHECK(back);
    // Replaces the stored value with the reparsed one; otherwise read_linkage would see the value
    // that never went through text.
    status::StatusFile::set_extra_value(file, "github", std::move(*back));
    const auto read = github::read_linkage(file);
    FUZZ_CHECK(read && *read == linkage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The input is tried both as one issue and as a list; text that neither reader accepts ends
    // without a check.
    if (const auto issue = github::read_issue(text)) stores_unchanged(issue->link(), true);
    if (const auto issues = github::read_issues(text))
        for (const auto& issue : *issues) stores_unchanged(issue.link(), false);
    return 0;
}
