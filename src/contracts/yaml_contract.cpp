/*
 * Parses YAML contract text and checks it for the few fields an OpenAPI or AsyncAPI document must
 * have, not for full conformance to either specification. Both validators resolve the target to a
 * path, read the file and pass its text to a shared check, which parses it and picks the rules by
 * contract kind. The first failure ends the run, so one call reports one problem. Fields are
 * handled as pointers into the parsed document, which must therefore outlive the checks.
 */
#include "contracts/yaml_contract.h"

#include <string>

#include "contracts/target.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/yaml_fields.h"

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

namespace {

/// The `T` under `field`, or "Missing required <kind> field `field` in <path>".
template <class T>
Result<const T*> required_field(const yaml::Mapping& mapping, std::string_view field, const fs::path& path) {
    // An absent key arrives here as null and a value of another type as itself; the one message
    // covers both.
    return yaml::expect<T>(mapping_value(mapping, field), [&] {
        return "Missing required " + std::string(yaml::KIND_NAME<T>) + " field `" + std::string(field) + "` in " +
               text::display_path(path);
    });
}

/// The `info` mapping with its `title` and `version` strings, which both kinds require.
Result<> check_info(const yaml::Mapping& document, const fs::path& path) {
    // `info` has to be found first, because the other two fields are looked up inside it.
    const auto* info = TRY(required_field<yaml::Mapping>(document, "info", path));
    TRY(required_field<std::string>(*info, "title", path));
    TRY(required_field<std::string>(*info, "version", path));
    return {};
}

/// The document a contract's text holds, whose top level (tags looked
/// through) is a mapping.
Result<yaml::Value> read_document(std::string_view text, const fs::path& path, yaml::Reader& reader) {
    auto document = TRY(context(reader.read(text), "Invalid YAML in ", path));
    // This test is what lets `top_level` dereference without a check of its own.
    if (!yaml::as<yaml::Mapping>(document))
        return fail(path_message("Expected a YAML mapping at the top level in ", path));
    return document;
}

// Call this only on a document that `read_document` accepted, since the pointer is not tested. The
// reference points into `document` and lasts no longer than it.
const yaml::Mapping& top_level(const yaml::Value& document) {
    return *yaml::as<yaml::Mapping>(document);
}

Result<> check_openapi(const yaml::Mapping& document, const fs::path& path) {
    const auto* version = TRY(required_field<std::string>(document, "openapi", path));
    TRY(check_info(document, path));
    TRY(required_field<yaml::Mapping>(document, "paths", path));
    // Only the major version is looked at, and only after every field.
    if (!version->starts_with('3')) {
        return fail("Expected an OpenAPI 3.x document in " + text::display_path(path) + ", found `" + *version + "`.");
    }
    return {};
}

Result<> check_asyncapi(const yaml::Mapping& document, const fs::path& path) {
    const auto* version = TRY(required_field<std::string>(document, "asyncapi", path));
    TRY(check_info(document, path));
    // One mapping is enough, and an empty one counts. A list under `channels` is treated like a
    // missing key, so it passes when `operations` is a mapping.
    if (!yaml::as<yaml::Mapping>(mapping_value(document, "channels")) &&
        !yaml::as<yaml::Mapping>(mapping_value(document, "operations"))) {
        return fail("AsyncAPI document " + text::display_path(path) +
                    " must include at least one of `channels` or `operations`.");
    }
    // Tested last, so a "1.2.0" document with neither mapping is told about the mappings first.
    if (!version->starts_with('2') && !version->starts_with('3')) {
        return fail("Expected an AsyncAPI 2.x or 3.x document in " + text::display_path(path) + ", found `" +
                    *version + "`.");
    }
    return {};
}

Result<std::vector<fs::path>> validate_contract(const fs::path& root, std::string_view target, ContractKind kind) {
    const auto path = TRY(resolve_contract_target(root, target, kind));
    const auto text = TRY(context(files::read_text(path), "Failed to read ", path));
    yaml::Reader reader;
    TRY(check_yaml_contract(kind, text, path, reader));
    return std::vector{relative_to_root(root, path)};
}

}  // namespace

Result<yaml::Mapping> read_yaml_mapping(const fs::path& path) {
    const auto text = TRY(context(files::read_text(path), "Failed to read ", path));
    yaml::Reader reader;
    auto document = TRY(read_document(text, path, reader));
    // An untagged mapping can be moved out of the local document. A tagged one is not held
    // directly, so it is copied through `top_level` instead.
    if (auto* mapping = std::get_if<yaml::Mapping>(&document.data)) return std::move(*mapping);
    return top_level(document);
}

Result<> check_yaml_contract(ContractKind kind, std::string_view text, const fs::path& path, yaml::Reader& reader) {
    const auto document = TRY(read_document(text, path, reader));
    // Any kind other than `OpenApi` gets the AsyncAPI rules, so a new kind needs its own branch
    // here.
    return kind == ContractKind::OpenApi ? check_openapi(top_level(document), path)
                                         : check_asyncapi(top_level(document), path);
}

// Scans in order and returns the first match, or null when there is none. The pointer refers into
// `mapping`, so it must not outlive it.
const yaml::Value* mapping_value(const yaml::Mapping& mapping, std::string_view key) {
    for (const auto& [entry_key, value] : mapping) {
        const auto* name = std::get_if<std::string>(&entry_key.data);
        if (name && *name == key) return &value;
    }
    return nullptr;
}

Result<std::vector<fs::path>> validate_openapi(const fs::path& root, std::string_view target) {
    return validate_contract(root, target, ContractKind::OpenApi);
}

Result<std::vector<fs::path>> validate_asyncapi(const fs::path& root, std::string_view target) {
    return validate_contract(root, target, ContractKind::AsyncApi);
}

}  // namespace tavrin_workflow::contracts
