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

/// What a CI event payload says of the push's base.
struct PayloadBase {
    enum class Kind {
        revision,  ///< `before` names the revision
        absent,    ///< `before` is zeros (or empty): the push made the branch
        unnamed,   ///< no usable `before` text: git is asked instead
    };
    Kind kind = Kind::unnamed;
    std::string revision;  ///< for `revision` only

    bool operator==(const PayloadBase&) const = default;
};

/// Reads a payload's text; fails with "Failed to parse GitHub event payload".
[[nodiscard]] Result<PayloadBase> payload_base(std::string_view text);

/// The changed paths under `workflow`, relative to the root, as git lists them.
[[nodiscard]] Result<std::vector<std::string>> changed_workflow_files(const std::filesystem::path& root);

/// The item a changed path stands for: any file inside a workstream folder
/// stands for the workstream, a Markdown file directly in `workflow/patches`
/// for that patch; anything else for nothing.
[[nodiscard]] std::optional<SyncItem> changed_item(const std::filesystem::path& root, std::string_view path);

}  // namespace tavrin_workflow::github
