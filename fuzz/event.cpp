// The CI event payload and the changed-path table on any bytes: the base is
// the payload's own `before` text or none, and a changed path stands for the
// item the table names, inside the repository's workflow folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "github/changed_files.h"
#include "platform/json.h"

using namespace tavrin_workflow;
namespace fs = std::filesystem;

namespace {

void check_payload(std::string_view text) {
    const auto base = github::payload_base(text);
    const auto value = json::read(text);
    FUZZ_CHECK(base.has_value() == value.has_value());
    if (!base) {
        FUZZ_CHECK(base.error().message == "Failed to parse GitHub event payload");
        return;
    }
    const auto* members = std::get_if<json::Object>(&value->data);
    const auto before = members ? members->find("before") : json::Object::const_iterator{};
    const std::string* named =
        members && before != members->end() ? std::get_if<std::string>(&before->second.data) : nullptr;
    using Kind = github::PayloadBase::Kind;
    if (!named || named->starts_with('-')) {
        FUZZ_CHECK(base->kind == Kind::unnamed);
    } else if (named->find_first_not_of('0') == std::string::npos) {
        FUZZ_CHECK(base->kind == Kind::absent);
    } else {
        FUZZ_CHECK(base->kind == Kind::revision && base->revision == *named);
    }
}

void check_path(std::string_view path) {
    const fs::path root = "/repo";
    const auto item = github::changed_item(root, path);
    std::vector<std::string> parts;
    for (const auto& component : fs::path(std::string(path))) parts.push_back(component.string());
    const bool workstream = parts.size() >= 3 && parts[0] == "workflow" && parts[1] == "workstreams";
    const bool patch = parts.size() == 3 && parts[0] == "workflow" && parts[1] == "patches" &&
                       parts[2].ends_with(".md");
    FUZZ_CHECK(item.has_value() == (workstream || patch));
    if (!item) return;
    if (workstream) {
        FUZZ_CHECK(item->kind == status::TrackedKind::Workstream);
        FUZZ_CHECK(item->path == root / "workflow" / "workstreams" / parts[2]);
    } else {
        FUZZ_CHECK(item->kind == status::TrackedKind::Patch);
        FUZZ_CHECK(item->path == root / "workflow" / "patches" / parts[2]);
    }
    // The item's folder or file is directly under its kind's folder.
    FUZZ_CHECK(item->path.parent_path().parent_path() == root / "workflow");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_payload(bytes);
    // Each line of the input is a changed path, as git lists them.
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        check_path(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return 0;
}
