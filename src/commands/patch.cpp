#include "commands/patch.h"

#include <utility>

#include "commands/status.h"
#include "platform/text.h"
#include "scaffold/scaffold.h"
#include "status/repository.h"

namespace tavrin_workflow::commands::patch {

using tavrin_workflow::status::ensure_initialized;
using tavrin_workflow::status::find_repo_root;
using tavrin_workflow::status::TrackedKind;

CommandResult run(const std::filesystem::path& start, std::string_view program, cli::PatchCommand command) {
    // Both checks come before the sub-command is looked at, so that both
    // forms refuse an uninitialised repository the same way.
    auto root = TRY(find_repo_root(start));
    TRY(ensure_initialized(root, program));

    if (auto* patch_new = std::get_if<cli::PatchNew>(&command)) {
        auto relative = TRY(scaffold::create_patch(root, patch_new->name));
        return Lines{"Created patch: " + text::display_path(relative),
                     "Next step: fill in the patch summary, scope, implementation notes, and validation."};
    }
    auto& args = std::get<cli::PatchStatusArgs>(command);
    return status::run_for_kind(start, program, std::move(args.item), std::move(args.action), TrackedKind::Patch);
}

}  // namespace tavrin_workflow::commands::patch
