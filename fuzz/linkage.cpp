// The `github` linkage of any YAML value: what reads as linkage is stored,
// written and read back as the same linkage, and no other field changes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "github/linkage.h"
#include "platform/yaml.h"
#include "same_value.h"
#include "status/status_file.h"

using namespace tavrin_workflow;

namespace {

// Takes the file before the change as `a` and the one after it as `b`. The two roles are not
// interchangeable: the value under `github` is left out of the comparison, and only `b` may have
// gained that key.
bool same_other_fields(const status::StatusFile& a, const status::StatusFile& b) {
    if (a.status != b.status || a.summary != b.summary || a.updated != b.updated || a.body != b.body ||
        a.prs != b.prs)
        return false;
    for (const auto& [key, value] : a.extra) {
        if (key == "github") continue;
        const auto found = b.extra.find(key);
        if (found == b.extra.end() || !fuzz::same_value(found->second, value)) return false;
    }
    // The loop finds what `b` lost or altered; the sizes find what it gained. In this target `a`
    // holds alpha, zeta and github, so `b` must also hold three entries, and a fourth fails the
    // check.
    return a.extra.size() == b.extra.size() || (!a.extra.contains("github") && b.extra.size() == a.extra.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = yaml::read(text);
    if (!value) return 0;
    status::StatusFile file;
    file.status = "open";
    file.summary = "Linked.";
    file.updated = "2025-03-07";
    file.body = "Body.\n";
    file.prs = std::vector<std::uint64_t>{12};
    file.extra.emplace("alpha", yaml::Value{std::string("kept")});
    // A tagged sequence beside the plain string makes the comparison cover a tag and a nested
    // value too.
    file.extra.emplace("zeta", yaml::tagged("!t", yaml::Value{yaml::Sequence{yaml::Value{std::uint64_t{1}}}}));
    file.extra.emplace("github", std::move(*value));

    const auto linkage = github::read_linkage(file);
    if (!linkage) return 0;
    // The change goes to a copy, so that `file` still holds the fields from before it.
    status::StatusFile stored = file;
    FUZZ_CHECK(github::set_linkage_on_status(stored, *linkage));
    FUZZ_CHECK(same_other_fields(file, stored));
    const auto again = github::read_linkage(stored);
    FUZZ_CHECK(again && *again == *linkage);

    // Through the file's text, as a sync leaves it.
    const auto written = yaml::write(*status::StatusFile::extra_value(stored, "github"));
    FUZZ_CHECK(written);
    auto back = yaml::read(*written);
    FUZZ_CHECK(back);
    // Only the `github` value passes through text; every other field is copied from `stored`.
    status::StatusFile reread = stored;
    status::StatusFile::set_extra_value(reread, "github", std::move(*back));
    const auto read_back = github::read_linkage(reread);
    FUZZ_CHECK(read_back && *read_back == *linkage);
    return 0;
}
