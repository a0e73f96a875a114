#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"

/// The git commands the system relies on. Each runs the `git` found on
/// `PATH` in the repository root, with empty standard input and both output
/// streams captured, and is waited for. A run that git itself ended without
/// success is still an `Output`: callers read its exit status and its
/// standard error as their own steps say.
namespace tavrin_workflow::git {

using Run = std::expected<process::Output, process::Failure>;

/// `git <arguments>` in `root`.
[[nodiscard]] Run run(const std::filesystem::path& root, std::vector<std::string> arguments);

/// "remote get-url origin": the origin's address on standard output.
[[nodiscard]] Run origin_url(const std::filesystem::path& root);

/// "rev-parse HEAD~1": the object name of the commit before `HEAD`.
[[nodiscard]] Run previous_commit(const std::filesystem::path& root);

/// "diff --name-only -z <base> HEAD -- <pathspec>": the paths under
/// `pathspec` that differ, relative to the work-tree root, each ended by a
/// NUL and never quoted.
[[nodiscard]] Run changes_since(const std::filesystem::path& root, const std::string& base,
                                const std::string& pathspec);

/// "diff-tree --no-commit-id --name-only -r -z --root HEAD -- <pathspec>":
/// the same list for the changes of `HEAD` alone; a `HEAD` without a parent
/// (the first commit, or the only one of a shallow clone) lists every file.
[[nodiscard]] Run changes_of_head(const std::filesystem::path& root, const std::string& pathspec);

/// "rev-parse --git-path hooks": the hooks directory, absolute or relative
/// to `root`.
[[nodiscard]] Run hooks_path(const std::filesystem::path& root);

}  // namespace tavrin_workflow::git
