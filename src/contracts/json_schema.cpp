#include "contracts/json_schema.h"

#include <algorithm>
#include <optional>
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
    // The last dot decides: "a.schema.json" has it at 8 and leaves "json", while ".json" has it at
    // 0 and is refused. The comparison is case-sensitive, so "a.JSON" is refused too.
    const auto dot = name.rfind('.');
    return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "json";
}

std::string no_schemas(std::string_view target) {
    return "No JSON Schema files found for `" + std::string(target) + "`.";
}

// A missing key passes; a key that is present must hold exactly `Kind`, so a value of any other
// type fails.
template <class Kind>
bool absent_or(const json::Object& object, std::string_view key) {
    const auto member = object.find(key);
    return member == object.end() || std::holds_alternative<Kind>(member->second.data);
}

Result<> check_schema(std::string_view text, const fs::path& file) {
    // Only the top level is examined, so a large schema is not held in memory twice.
    const auto document = TRY(context(json::read(text, json::Keep::TopLevel), "Invalid JSON in ", file));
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

/// The names of what `schema_paths_from_dir` finds, in the folder open as
/// `directory`, which is `shown`.
Result<std::vector<std::string>> schema_names(const files::Directory& directory, const fs::path& shown) {
    std::vector<std::string> names;
    TRY(files::visit_directory(directory, shown, [&](const files::DirEntry& entry) -> Result<> {
        const auto type = TRY(context(files::entry_type(shown, entry), "Failed to inspect ", shown / entry.name));
        if (type == files::FileType::Regular && has_json_extension(entry.name)) names.push_back(entry.name);
        return {};
    }));
    return names;
}

/// Checks the files `names`, relative to `directory` (which is `shown`), in
/// byte order, stopping at the first failure; returns them in that order.
Result<std::vector<std::string>> check_schemas(const files::Directory& directory, const fs::path& shown,
                                               std::vector<std::string> names) {
    // Byte by byte: "B.json" before "a.json".
    std::ranges::stable_sort(names);
    for (const auto& name : names) {
        const auto text = files::read_text(directory, name.c_str());
        if (!text) return std::unexpected(with_cause(path_message("Failed to read ", shown / name), text.error()));
        TRY(check_schema(*text, shown / name));
    }
    return names;
}

/// The folder open, when it can be looked up at all.
Result<std::optional<files::Directory>> open_folder(const fs::path& folder) {
    if (!files::exists(folder)) return std::nullopt;
    return TRY(context(files::open_directory(folder), "Failed to read ", folder));
}

/// `validate_schema` of the folder `folder`.
Result<std::vector<fs::path>> validate_folder(const fs::path& root, std::string_view target, const fs::path& folder) {
    const auto directory = TRY(open_folder(folder));
    if (!directory) return fail(no_schemas(target));
    std::vector<fs::path> schemas;
    for (const auto& name : TRY(validate_schema_folder(*directory, folder, target)))
        schemas.push_back(relative_to_root(root, folder / name));
    return schemas;
}

}  // namespace

Result<std::vector<fs::path>> schema_paths_from_dir(const fs::path& directory) {
    std::vector<fs::path> paths;
    if (const auto opened = TRY(open_folder(directory))) {
        for (const auto& name : TRY(schema_names(*opened, directory))) paths.push_back(directory / name);
    }
    return paths;
}

Result<std::vector<std::string>> validate_schema_folder(const files::Directory& directory, const fs::path& shown,
                                                        std::string_view target) {
    auto names = TRY(schema_names(directory, shown));
    if (names.empty()) return fail(no_schemas(target));
    return check_schemas(directory, shown, std::move(names));
}

Result<std::vector<fs::path>> validate_schema(const fs::path& root, std::string_view target) {
    if (const auto existing = resolve_existing_path(root, target)) {
        if (files::is_directory(*existing)) return validate_folder(root, target, *existing);
        // Whatever its name, the one file is a schema, read as its path stands.
        TRY(check_schemas(files::working_directory(), {}, {existing->native()}));
        return std::vector{relative_to_root(root, *existing)};
    }
    const auto workstream = TRY(status::resolve_tracked_path(root, target, status::TrackedKind::Workstream));
    return validate_folder(root, target, schemas_directory(workstream));
}

}  // namespace tavrin_workflow::contracts
