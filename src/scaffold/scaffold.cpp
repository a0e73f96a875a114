#include "scaffold/scaffold.h"

#include <optional>

#include "platform/files.h"
#include "platform/yaml.h"
#include "platform/placeholders.h"
#include "scaffold/templates.h"
#include "status/front_matter.h"
#include "status/layout.h"
#include "status/names.h"
#include "status/status_file.h"
#include "status/tracked.h"

namespace tavrin_workflow::scaffold {

namespace {

namespace fs = std::filesystem;
using status::TrackedKind;

constexpr std::string_view SUMMARY_KEY = "summary: ";

struct LineSpan {
    std::size_t begin;
    std::size_t end;  ///< the line feed that ends the line
};

/// The `summary: ` line of the template's front matter, when it has one.
std::optional<LineSpan> front_matter_summary_line(std::string_view text) {
    const auto parts = status::split_front_matter(text);
    if (!parts) return std::nullopt;
    // Positions in `text`; the line feed at `closing` ends the last line.
    const std::size_t opening = static_cast<std::size_t>(parts->yaml.data() - text.data());
    const std::size_t closing = opening + parts->yaml.size();
    for (std::size_t begin = opening; begin <= closing;) {
        const std::size_t end = text.find('\n', begin);
        if (text.substr(begin, end - begin).starts_with(SUMMARY_KEY)) return LineSpan{begin, end};
        begin = end + 1;
    }
    return std::nullopt;
}

/// A title such as "Fix: Login" makes the filled summary line invalid YAML
/// or another value; then the value is written as the YAML writer quotes it,
/// so that the front matter reads back with exactly that summary.
Result<std::string> readable_summary_line(std::string filled_line) {
    const std::string value = filled_line.substr(SUMMARY_KEY.size());
    yaml::Mapping entry;
    entry.emplace_back(yaml::Value{std::string("summary")}, yaml::Value{value});
    const std::string rendered = TRY(yaml::write(yaml::Value{std::move(entry)}));
    if (!rendered.starts_with(SUMMARY_KEY) || !rendered.ends_with('\n')) return filled_line;
    const std::string scalar = rendered.substr(SUMMARY_KEY.size(), rendered.size() - SUMMARY_KEY.size() - 1);
    if (scalar == value) return filled_line;
    return std::string(SUMMARY_KEY) + scalar;
}

Result<std::string> fill_document(std::string_view template_text, const Placeholders& pairs) {
    const auto summary = front_matter_summary_line(template_text);
    if (!summary) return text::fill_placeholders(template_text, pairs);
    // Lines are filled apart from each other: no placeholder spans a line feed,
    // so the result is the same as filling the whole text at once.
    std::string document = text::fill_placeholders(template_text.substr(0, summary->begin), pairs);
    document += TRY(readable_summary_line(
        text::fill_placeholders(template_text.substr(summary->begin, summary->end - summary->begin), pairs)));
    document += text::fill_placeholders(template_text.substr(summary->end), pairs);
    return document;
}

/// The folders made, outermost first.
Result<std::vector<fs::path>> make_directories(const fs::path& root, const fs::path& directory, const fs::path& shown) {
    return context(files::create_directories(root, directory), "Failed to create ", shown);
}

/// Held while the next id is chosen and the item made, so that runs at the
/// same time neither share an id nor make one item twice. Taking it is the
/// first step of listing the directory, and fails as one.
Result<files::FileLock> lock_items(const fs::path& items) {
    return context(files::lock_exclusive(items), "Failed to read ", items);
}

}  // namespace

Result<> write_template(const fs::path& root, const fs::path& path, std::string_view template_text,
                        const Placeholders& pairs) {
    const std::string document = TRY(context(fill_document(template_text, pairs), "Failed to write ", path));
    return context(files::write_text(root, path, document), "Failed to write ", path);
}

Result<bool> init_repository(const fs::path& root) {
    const fs::path workflow = status::workflow_directory(root);
    const fs::path decisions = status::decisions_directory(workflow);
    const fs::path workstreams = status::base_directory(root, TrackedKind::Workstream);
    const fs::path patches = status::base_directory(root, TrackedKind::Patch);
    const fs::path readme = status::decisions_readme(workflow);

    const bool directories_existed = files::exists(workflow) && files::exists(decisions) &&
                                     files::exists(workstreams) && files::exists(patches);
    const bool readme_existed = files::exists(readme);

    for (const fs::path* directory : {&decisions, &workstreams, &patches}) {
        TRY(make_directories(root, *directory, *directory));
    }

    if (!readme_existed) {
        TRY(context(files::write_text(root, readme, REPOSITORY_DECISIONS_README), "Failed to write ", readme));
        return true;
    }
    return !directories_existed;
}

Result<fs::path> create_workstream(const fs::path& root, std::string_view name) {
    const std::string slug = status::slugify(name);
    if (slug.empty()) return fail("Name must contain at least one letter or digit.");

    const fs::path items = status::base_directory(root, TrackedKind::Workstream);
    // Made first so that it can be locked. It is missing only before the
    // first workstream, with id 1, whose folder a failure names.
    if (!files::exists(items)) TRY(make_directories(root, items, items / (status::format_id(1, 3) + "-" + slug)));
    const auto lock = TRY(lock_items(items));
    const std::uint64_t id = TRY(status::next_id(items));
    const std::string id_text = status::format_id(id, 3);
    const std::string title = status::titleize(name);
    const std::string folder_name = id_text + "-" + slug;
    const fs::path folder = items / folder_name;
    const std::string today = status::today_string();

    if (files::exists(folder)) return fail(path_message("Workstream already exists: ", folder));
    TRY(make_directories(root, status::decisions_directory(folder), folder));

    const Placeholders pairs{{
        {"{{WORKSTREAM_ID}}", id_text},
        {"{{WORKSTREAM_SLUG}}", slug},
        {"{{WORKSTREAM_TITLE}}", title},
        {"{{TODAY}}", today},
    }};
    const std::pair<fs::path, std::string_view> documents[] = {
        {status::status_path(TrackedKind::Workstream, folder), WORKSTREAM_STATUS},
        {folder / status::SPEC_FILE, WORKSTREAM_SPEC},
        {folder / status::UX_FILE, WORKSTREAM_UX},
        {folder / status::PLAN_FILE, WORKSTREAM_PLAN},
        {folder / status::TASKS_FILE, WORKSTREAM_TASKS},
        {status::decisions_readme(folder), WORKSTREAM_DECISIONS_README},
    };
    for (const auto& [path, template_text] : documents) {
        TRY(write_template(root, path, template_text, pairs));
    }

    return status::base_directory({}, TrackedKind::Workstream) / folder_name;
}

Result<fs::path> create_patch(const fs::path& root, std::string_view name) {
    const std::string slug = status::slugify(name);
    if (slug.empty()) return fail("Name must contain at least one letter or digit.");

    const fs::path items = status::base_directory(root, TrackedKind::Patch);
    TRY(make_directories(root, items, items));
    const auto lock = TRY(lock_items(items));
    const std::uint64_t id = TRY(status::next_id(items));
    const std::string id_text = status::format_id(id, 4);
    const std::string title = status::titleize(name);
    const std::string file_name = id_text + "-" + slug + std::string(status::PATCH_EXTENSION);
    const fs::path file = items / file_name;
    const std::string today = status::today_string();

    if (files::exists(file)) return fail(path_message("Patch already exists: ", file));

    const Placeholders pairs{{
        {"{{PATCH_ID}}", id_text},
        {"{{PATCH_SLUG}}", slug},
        {"{{PATCH_TITLE}}", title},
        {"{{TODAY}}", today},
    }};
    TRY(write_template(root, file, PATCH, pairs));

    return status::base_directory({}, TrackedKind::Patch) / file_name;
}

}  // namespace tavrin_workflow::scaffold
