/*
 * Creates starter contracts for a workstream from templates. The scaffold functions resolve the
 * workstream, derive placeholder values from its folder name or the schema name, and pass both to
 * one writer. That writer checks the path, makes the parent folders, creates the file and undoes
 * its folders if no file results.
 */
#include "contracts/scaffold.h"

#include <array>
#include <vector>

#include "contracts/kind.h"
#include "contracts/names.h"
#include "contracts/target.h"
#include "contracts/templates.h"
#include "platform/files.h"
#include "platform/placeholders.h"
#include "status/names.h"
#include "status/tracked.h"

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

namespace {

Result<fs::path> scaffold_single(const fs::path& root, std::string_view reference, ContractKind kind,
                                 std::string_view template_text) {
    const auto workstream = TRY(status::resolve_tracked_name(root, reference, status::TrackedKind::Workstream));
    const auto title = humanize_name(workstream_slug(workstream));
    // For a folder `012-order-api` the slug is `order-api` and the title `Order Api`, escaped
    // before it enters the template.
    const std::array pairs{Placeholder{"{{WORKSTREAM_TITLE}}", escape_value(title)}};
    return write_contract_template(root, contract_path(workstream, kind), template_text, pairs);
}

}  // namespace

Result<fs::path> write_contract_template(const fs::path& root, const fs::path& path, std::string_view template_text,
                                         std::span<const Placeholder> pairs) {
    const auto exists = [&] { return fail(path_message("Contract already exists: ", path)); };
    // This early look spares the folder work in the common case; it can't rule out an entry that
    // appears later, which the creation below reports itself.
    if (files::exists(path)) return exists();
    // An empty path or a bare root such as `/` has no file name to create.
    if (!path.has_relative_path()) return fail(path_message("Missing parent directory for ", path));
    // Refused before any folder is made for it, as the write it is.
    TRY(context(files::confine(root, path), "Failed to write ", path));
    const auto parent = path.parent_path();
    // Holds what the cleanup below may remove; it stays empty when the path has no parent part.
    std::vector<fs::path> folders;
    if (!parent.empty()) folders = TRY(context(files::create_directories(root, parent), "Failed to create ", parent));
    auto created =
        context(files::create_text(root, path, text::fill_placeholders(template_text, pairs)), "Failed to write ", path);
    // An empty `schemas` folder left behind would fail every later validation.
    if (!created || *created == files::Creation::AlreadyExists) files::remove_created_directories(folders);
    // The error must be returned before `*created` is read, since a failed result holds no value.
    // Both failure returns come after the cleanup, so neither leaves new folders behind.
    if (!created) return std::unexpected(std::move(created).error());
    if (*created == files::Creation::AlreadyExists) return exists();
    return relative_to_root(root, path);
}

Result<fs::path> scaffold_openapi(const fs::path& root, std::string_view reference) {
    return scaffold_single(root, reference, ContractKind::OpenApi, OPENAPI_TEMPLATE);
}

Result<fs::path> scaffold_asyncapi(const fs::path& root, std::string_view reference) {
    return scaffold_single(root, reference, ContractKind::AsyncApi, ASYNCAPI_TEMPLATE);
}

Result<fs::path> scaffold_schema(const fs::path& root, std::string_view reference, std::string_view name) {
    const auto workstream = TRY(status::resolve_tracked_name(root, reference, status::TrackedKind::Workstream));
    const std::string slug = status::slugify(name);
    // An empty slug would otherwise produce a file named just `.schema.json`.
    if (slug.empty()) return fail("Schema name must contain at least one letter or digit.");
    // The title keeps the words of the typed name, while the slug placeholder gets the same slug
    // that names the file.
    const std::array pairs{
        Placeholder{"{{SCHEMA_TITLE}}", escape_value(humanize_name(name))},
        Placeholder{"{{SCHEMA_SLUG}}", slug},
        Placeholder{"{{WORKSTREAM_SLUG}}", escape_value(workstream_slug(workstream))},
    };
    return write_contract_template(root, schema_path(workstream, slug), SCHEMA_TEMPLATE, pairs);
}

}  // namespace tavrin_workflow::contracts
