/*
 * Reads OpenAPI and AsyncAPI files and checks that their required fields have the right shape.
 * Both validators resolve the target, load the top-level mapping, look up fields through it and
 * test the version last, so a missing field is reported before an unsupported version. The lookups
 * return pointers into the loaded document, which therefore has to stay alive until the last
 * message is built.
 */
#include "contracts/yaml_contract.h"

#include <string>

#include "contracts/target.h"
#include "platform/files.h"
#include "platform/text.h"

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

namespace {

// Null stands for both a missing value and one of another kind, so callers can pass a lookup
// result straight in and test once.
const std::string* as_string(const yaml::Value* value) {
    return value ? std::get_if<std::string>(&yaml::untagged(*value).data) : nullptr;
}

const yaml::Mapping* as_mapping(const yaml::Value* value) {
    return value ? std::get_if<yaml::Mapping>(&yaml::untagged(*value).data) : nullptr;
}

std::string field_message(std::string_view kind, std::string_view field, const fs::path& path) {
    return "Missing required " + std::string(kind) + " field `" + std::string(field) + "` in " +
           text::display_path(path);
}

// The pointer refers into `mapping` and must not outlive it. A value of the wrong kind gives the
// same message as a missing one, and an empty string is accepted.
Result<const std::string*> string_field(const yaml::Mapping& mapping, std::string_view field, const fs::path& path) {
    if (const auto* value = as_string(mapping_value(mapping, field))) return value;
    return fail(field_message("string", field, path));
}

Result<const yaml::Mapping*> mapping_field(const yaml::Mapping& mapping, std::string_view field, const fs::path& path) {
    if (const auto* value = as_mapping(mapping_value(mapping, field))) return value;
    return fail(field_message("mapping", field, path));
}

/// The `info` mapping with its `title` and `version` strings, which both kinds require.
Result<> check_info(const yaml::Mapping& document, const fs::path& path) {
    const auto* info = TRY(mapping_field(document, "info", path));
    // Only presence and kind matter here, so the returned pointers are dropped.
    TRY(string_field(*info, "title", path));
    TRY(string_field(*info, "version", path));
    return {};
}

}  // namespace

Result<yaml::Mapping> read_yaml_mapping(const fs::path& path) {
    const auto text = TRY(context(files::read_text(path), "Failed to read ", path));
    auto document = TRY(context(yaml::read(text), "Invalid YAML in ", path));
    // An untagged document is moved out whole. A tagged one is reached through a pointer to const,
    // so its mapping is copied instead.
    if (auto* mapping = std::get_if<yaml::Mapping>(&document.data)) return std::move(*mapping);
    if (const auto* mapping = std::get_if<yaml::Mapping>(&yaml::untagged(document).data)) return *mapping;
    return fail(path_message("Expected a YAML mapping at the top level in ", path));
}

// A linear search in which the first matching key wins. The entries are bound by reference because
// the returned address must be that of the mapping's own element, not of a loop copy.
const yaml::Value* mapping_value(const yaml::Mapping& mapping, std::string_view key) {
    for (const auto& [entry_key, value] : mapping) {
        const auto* name = std::get_if<std::string>(&entry_key.data);
        if (name && *name == key) return &value;
    }
    return nullptr;
}

Result<std::vector<fs::path>> validate_openapi(const fs::path& root, std::string_view target) {
    const auto path = TRY(resolve_contract_target(root, target, ContractKind::OpenApi));
    const auto document = TRY(read_yaml_mapping(path));
    // `version` points into `document`, and the message at the end still reads it.
    const auto* version = TRY(string_field(document, "openapi", path));
    TRY(check_info(document, path));
    // An empty mapping is enough, so the starter template's `paths: {}` passes.
    TRY(mapping_field(document, "paths", path));
    // Only the major version is looked at, and only after every field.
    if (!version->starts_with('3')) {
        // "3.1.1" gets past the test above, while "2.0" ends here and is quoted back in the
        // message.
        return fail("Expected an OpenAPI 3.x document in " + text::display_path(path) + ", found `" + *version + "`.");
    }
    return std::vector{relative_to_root(root, path)};
}

Result<std::vector<fs::path>> validate_asyncapi(const fs::path& root, std::string_view target) {
    const auto path = TRY(resolve_contract_target(root, target, ContractKind::AsyncApi));
    const auto document = TRY(read_yaml_mapping(path));
    const auto* version = TRY(string_field(document, "asyncapi", path));
    TRY(check_info(document, path));
    // One mapping is enough, even an empty one. If `channels` is a list but `operations` is a
    // mapping, the document still passes.
    if (!as_mapping(mapping_value(document, "channels")) && !as_mapping(mapping_value(document, "operations"))) {
        return fail("AsyncAPI document " + text::display_path(path) +
                    " must include at least one of `channels` or `operations`.");
    }
    // A "1.2.0" document without a title fails on the title first and reaches this message only
    // once its fields are in place.
    if (!version->starts_with('2') && !version->starts_with('3')) {
        return fail("Expected an AsyncAPI 2.x or 3.x document in " + text::display_path(path) + ", found `" +
                    *version + "`.");
    }
    // A single path in a vector gives the YAML validators the same result type as
    // `validate_schema`.
    return std::vector{relative_to_root(root, path)};
}

}  // namespace tavrin_workflow::contracts
