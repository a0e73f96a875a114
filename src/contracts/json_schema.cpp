#include "contracts/json_schema.h"

#include <algorithm>
#include <string>

#include "contracts/kind.h"
#include "contracts/target.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/text.h"
#include "status/tracked.h"

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

namespace {

/// The text after the last '.', where a name whose only '.' comes first has none.
bool has_json_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "json";
}

template <class Kind>
bool absent_or(const json::Object& object, std::string_view key) {
    const auto member = object.find(key);
    return member == object.end() || std::holds_alternative<Kind>(member->second.data);
}

Result<> check_schema(const fs::path& file) {
    const auto text = TRY(context(files::read_text(file), "Failed to read ", file));
    // Only the top level is examined, so a large schema is not held in memory twice.
    const auto document = TRY(context(json::read(text, json::Keep::top_level), "Invalid JSON in ", file));
    if (std::holds_alternative<bool>(document.data)) return {};
    const auto* object = std::get_if<json::Object>(&document.data);
    const auto shown = [&] { return text::display_path(file); };
    if (!object) {
        return fail("JSON Schema documents must be a boolean or object at the top level in " + shown() + ".");
    }
    if (!absent_or<std::string>(*object, "$schema")) return fail("`$schema` must be a string in " + shown() + ".");
    if (!absent_or<std::string>(*object, "title")) return fail("`title` must be a string in " + shown() + ".");
    if (!absent_or<std::string>(*object, "type") && !absent_or<json::Array>(*object, "type")) {
        return fail("`type` must be a string or array in " + shown() + ".");
    }
    return {};
}

}  // namespace

Result<std::vector<fs::path>> schema_paths_from_dir(const fs::path& directory) {
    if (!files::exists(directory)) return std::vector<fs::path>{};
    std::vector<fs::path> paths;
    for (const auto& entry : TRY(files::list_directory(directory))) {
        auto path = directory / entry.name;
        const auto type = TRY(context(files::entry_type(directory, entry), "Failed to inspect ", path));
        if (type == files::FileType::regular && has_json_extension(entry.name)) paths.push_back(std::move(path));
    }
    return paths;
}

Result<std::vector<fs::path>> validate_schema(const fs::path& root, std::string_view target) {
    std::vector<fs::path> schemas;
    if (const auto existing = resolve_existing_path(root, target)) {
        if (files::is_directory(*existing)) {
            schemas = TRY(schema_paths_from_dir(*existing));
        } else {
            schemas.push_back(*existing);
        }
    } else {
        const auto workstream = TRY(status::resolve_tracked_path(root, target, status::TrackedKind::Workstream));
        schemas = TRY(schema_paths_from_dir(schemas_directory(workstream)));
    }
    if (schemas.empty()) return fail("No JSON Schema files found for `" + std::string(target) + "`.");

    // Component by component, each compared byte by byte: "B.json" before "a.json".
    std::ranges::stable_sort(schemas);
    for (const auto& schema : schemas) TRY(check_schema(schema));
    for (auto& schema : schemas) schema = relative_to_root(root, schema);
    return schemas;
}

}  // namespace tavrin_workflow::contracts
