/*
 * Each named query only fixes an argument list and hands it to `run`, where the process is
 * started.
 */
#include "platform/git.h"

#include <utility>

namespace tavrin_workflow::git {

Run run(const std::filesystem::path& root, std::vector<std::string> arguments) {
    return process::run(process::Request{"git", std::move(arguments), root, process::Input::Empty});
}

Run origin_url(const std::filesystem::path& root) { return run(root, {"remote", "get-url", "origin"}); }

Run previous_commit(const std::filesystem::path& root) { return run(root, {"rev-parse", "HEAD~1"}); }

Run changes_since(const std::filesystem::path& root, const std::string& base, const std::string& pathspec) {
    // The `--` makes git take `pathspec` as a path even where a revision has the same name.
    return run(root, {"diff", "--name-only", "-z", base, "HEAD", "--", pathspec});
}

Run changes_of_head(const std::filesystem::path& root, const std::string& pathspec) {
    // Without `-r`, a change to `a/b.txt` would be listed as `a`; without `--root`, a parentless
    // `HEAD` would list nothing.
    return run(root, {"diff-tree", "--no-commit-id", "--name-only", "-r", "-z", "--root", "HEAD", "--", pathspec});
}

Run hooks_path(const std::filesystem::path& root) { return run(root, {"rev-parse", "--git-path", "hooks"}); }

}  // namespace tavrin_workflow::git
