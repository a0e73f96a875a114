/*
 * Joins the fixed folder and file names onto a given parent and takes names apart again, working
 * on the path text alone without looking at the disk.
 */
#include "status/layout.h"

namespace tavrin_workflow::status {

namespace fs = std::filesystem;

fs::path workflow_directory(const fs::path& root) { return root / WORKFLOW_DIRECTORY; }

fs::path github_config_path(const fs::path& root) { return workflow_directory(root) / GITHUB_CONFIG; }

fs::path decisions_directory(const fs::path& parent) { return parent / DECISIONS_DIRECTORY; }

fs::path decisions_readme(const fs::path& parent) { return decisions_directory(parent) / DECISIONS_README; }

std::optional<std::string> last_component(const fs::path& path) {
    auto name = path.filename();
    // `a/b/` has an empty filename and `a/b/.` has `.`; the parent path of both is `a/b`, so this
    // second look gives `b`.
    if (name.empty() || name == ".") name = path.parent_path().filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name.native();
}

std::string_view without_patch_extensions(std::string_view name) {
    while (name.ends_with(PATCH_EXTENSION)) name.remove_suffix(PATCH_EXTENSION.size());
    return name;
}

}  // namespace tavrin_workflow::status
