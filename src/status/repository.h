#pragma once

#include <filesystem>
#include <string_view>

#include "platform/error.h"

/// Where the repository root is and when its workflow tree counts as initialised.
namespace tavrin_workflow::status {

/// `start` or its nearest ancestor (taken lexically, never canonicalised)
/// that holds a `.git` entry of any kind, spelled as the candidate was formed.
[[nodiscard]] Result<std::filesystem::path> find_repo_root(const std::filesystem::path& start);

/// Succeeds when `workflow/workstreams` is a directory and
/// `workflow/decisions/README.md` a regular file; the hint names `program`.
[[nodiscard]] Result<> ensure_initialized(const std::filesystem::path& root, std::string_view program);

}  // namespace tavrin_workflow::status
