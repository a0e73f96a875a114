#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "github/request.h"
#include "platform/error.h"

/// The items a push changed, as a CI job sees it: the workflow files that
/// differ between the push's base (from the event payload named by
/// `GITHUB_EVENT_PATH`, else the commit before `HEAD`) and `HEAD`.
namespace tavrin_workflow::github {

/// The changed paths under `workflow`, relative to the root, as git lists them.
[[nodiscard]] Result<std::vector<std::string>> changed_workflow_files(const std::filesystem::path& root);

/// The item a changed path stands for: any file inside a workstream folder
/// stands for the workstream, a Markdown file directly in `workflow/patches`
/// for that patch; anything else for nothing.
[[nodiscard]] std::optional<SyncItem> changed_item(const std::filesystem::path& root, std::string_view path);

}  // namespace tavrin_workflow::github
