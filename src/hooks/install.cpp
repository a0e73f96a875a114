#include "hooks/install.h"

#include <string>

#include "hooks/scripts.h"
#include "platform/files.h"
#include "platform/git.h"
#include "platform/text.h"

namespace tavrin_workflow::hooks {

namespace {

constexpr unsigned HOOK_PERMISSIONS = 0755;

Result<std::filesystem::path> hooks_directory(const std::filesystem::path& root) {
    auto answer = git::hooks_path(root);
    if (!answer) return std::unexpected(with_cause(path_message("Failed to run git from ", root), answer.error().cause));
    if (!answer->exit.succeeded()) {
        return fail("Failed to locate the git hooks directory: " +
                    std::string(text::trim_white_space(text::lossy_utf8(answer->standard_error))));
    }
    if (!text::is_valid_utf8(answer->standard_output)) return fail("Git returned a non-UTF-8 hooks path.");
    // The answer is trimmed because git ends it with a line feed, which would otherwise become
    // part of the path. With the root /repo, ".git/hooks" becomes /repo/.git/hooks.
    const std::filesystem::path directory(std::string(text::trim_white_space(answer->standard_output)));
    // git answers relative to where it ran.
    return directory.is_absolute() ? directory : root / directory;
}

}  // namespace

Result<std::vector<InstalledHook>> install_hooks(const std::filesystem::path& root, bool force) {
    const auto directory = TRY(hooks_directory(root));
    TRY(context(files::create_directories(directory), "Failed to create ", directory));
    auto first = TRY(install_hook(directory / "pre-commit", pre_commit_script(), force));
    auto second = TRY(install_hook(directory / "pre-push", pre_push_script(), force));
    return std::vector<InstalledHook>{std::move(first), std::move(second)};
}

Result<InstalledHook> install_hook(const std::filesystem::path& path, std::string_view contents, bool force) {
    if (path.has_parent_path()) {
        TRY(context(files::create_directories(path.parent_path()), "Failed to create ", path.parent_path()));
    }
    if (files::exists(path)) {
        const auto existing = TRY(context(files::read_text(path), "Failed to read ", path));
        if (existing == contents) return InstalledHook{path, false};
        if (!force) {
            return fail(path_message("Hook already exists and differs: ", path) +
                        ". Re-run with `--force` to overwrite it.");
        }
    }
    TRY(context(files::write_text(path, contents), "Failed to write ", path));
    // A replaced file keeps its old bits through the write; only bits that
    // are not exactly 0755 yet need the change.
    const auto bits = TRY(context(files::permission_bits(path), "Failed to stat ", path));
    if (bits != HOOK_PERMISSIONS) {
        TRY(context(files::set_permission_bits(path, HOOK_PERMISSIONS), "Failed to chmod ", path));
    }
    return InstalledHook{path, true};
}

}  // namespace tavrin_workflow::hooks
