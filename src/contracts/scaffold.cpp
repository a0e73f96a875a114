/*
 * Creates starter contracts inside a workstream's `contracts` folder. Each scaffold function
 * resolves the workstream, derives its placeholder values from names, and hands the target path
 * and template to `write_contract_template`, which does the filling and writing. Values from user
 * or folder names are escaped before they are filled in, since `fill` inserts text as it is.
 */
#include "contracts/scaffold.h"

#include <array>

#include "contracts/names.h"
#include "contracts/target.h"
#include "contracts/templates.h"
#include "platform/files.h"
#include "status/names.h"
#include "status/tracked.h"

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

namespace {

// Each pair rebuilds the text once, resuming the search after the match, so an inserted value that
// contains its own placeholder is not expanded again. With "{{X}}" set to "1", "a{{X}}b" matches
// at 1, resumes at 6 and gives "a1b". Placeholders must not be empty, or the search would never
// advance.
std::string fill(std::string_view template_text, std::span<const Placeholder> pairs) {
    std::string text(template_text);
    for (const auto& [placeholder, value] : pairs) {
        std::string filled;
        std::size_t from = 0;
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, from)) {
            filled.append(text, from, at - from);
            filled += value;
            from = at + placeholder.size();
        }
        filled.append(text, from);
        text = std::move(filled);
    }
    return text;
}

Result<fs::path> scaffold_single(const fs::path& root, std::string_view reference, std::string_view file,
                                 std::string_view template_text) {
    const auto workstream = TRY(status::resolve_tracked_path(root, reference, status::TrackedKind::Workstream));
    // A folder "001-api-gateway" has the slug "api-gateway" and so the title "Api Gateway".
    const auto title = humanize_name(workstream_slug(workstream));
    const std::array pairs{Placeholder{"{{WORKSTREAM_TITLE}}", escape_value(title)}};
    return write_contract_template(root, workstream / "contracts" / file, template_text, pairs);
}

}  // namespace

Result<fs::path> write_contract_template(const fs::path& root, const fs::path& path, std::string_view template_text,
                                         std::span<const Placeholder> pairs) {
    const auto exists = [&] { return fail(path_message("Contract already exists: ", path)); };
    if (files::exists(path)) return exists();
    // A path with nothing after its root, or an empty one, names no file that could be written.
    if (!path.has_relative_path()) return fail(path_message("Missing parent directory for ", path));
    const auto parent = path.parent_path();
    // A bare file name has an empty parent, and there is no folder to create for it. Folders made
    // here are not removed if the write below fails.
    if (!parent.empty()) TRY(context(files::create_directories(parent), "Failed to create ", parent));
    const auto created = TRY(context(files::create_text(path, fill(template_text, pairs)), "Failed to write ", path));
    // `create_text` reports an entry that appeared since the first check as an ordinary result,
    // not an error, so it has to be turned into the same failure here.
    if (created == files::Creation::already_exists) return exists();
    return relative_to_root(root, path);
}

Result<fs::path> scaffold_openapi(const fs::path& root, std::string_view reference) {
    return scaffold_single(root, reference, file_name(ContractKind::OpenApi), OPENAPI_TEMPLATE);
}

Result<fs::path> scaffold_asyncapi(const fs::path& root, std::string_view reference) {
    return scaffold_single(root, reference, file_name(ContractKind::AsyncApi), ASYNCAPI_TEMPLATE);
}

Result<fs::path> scaffold_schema(const fs::path& root, std::string_view reference, std::string_view name) {
    const auto workstream = TRY(status::resolve_tracked_path(root, reference, status::TrackedKind::Workstream));
    const std::string slug = status::slugify(name);
    // An empty slug would otherwise name the file ".schema.json" and leave the same gap in `$id`.
    if (slug.empty()) return fail("Schema name must contain at least one letter or digit.");
    // The title comes from the name as typed, while the slug has to match the file name below,
    // because `$id` ends in it.
    const std::array pairs{
        Placeholder{"{{SCHEMA_TITLE}}", escape_value(humanize_name(name))},
        Placeholder{"{{SCHEMA_SLUG}}", slug},
        Placeholder{"{{WORKSTREAM_SLUG}}", escape_value(workstream_slug(workstream))},
    };
    return write_contract_template(root, workstream / "contracts" / "schemas" / (slug + ".schema.json"),
                                   SCHEMA_TEMPLATE, pairs);
}

}  // namespace tavrin_workflow::contracts
