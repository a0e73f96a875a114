/*
 * Finds the repository root by climbing from a start folder, and checks that the workflow tree
 * under a root is in place. Both only look at the disk and create nothing.
 */
#include "status/repository.h"

#include <string>

#include "platform/files.h"
#include "status/layout.h"
#include "status/tracked.h"

namespace tavrin_workflow::status {

Result<std::filesystem::path> find_repo_root(const std::filesystem::path& start) {
    // Lexical parents only: a start of /repo/sub/.. stays as typed, and the
    // operating system decides what /repo/sub/../.git names.
    for (std::filesystem::path candidate = start;;) {
        if (files::exists(candidate / ".git")) return candidate;
        auto parent = candidate.parent_path();
        // The parent of `/` is `/` and that of an empty path is empty, which ends the climb. A
        // relative `a/b` is tried as `a/b`, `a` and then the working directory itself.
        if (parent == candidate) break;
        candidate = std::move(parent);
    }
    return fail(
        "Repository root not found from the current working directory. Run this command from inside a git "
        "repository or worktree.");
}

Result<> ensure_initialized(const std::filesystem::path& root, std::string_view program) {
    // These two entries stand for the whole tree; a missing patches folder does not fail the
    // check.
    if (files::is_directory(base_directory(root, TrackedKind::Workstream)) &&
        files::is_regular_file(decisions_readme(workflow_directory(root)))) {
        return {};
    }
    return fail("Repository is not initialized for Tavrin Workflow. Run `" + std::string(program) + " init` first.");
}

}  // namespace tavrin_workflow::status
