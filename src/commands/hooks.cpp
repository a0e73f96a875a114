/*
 * Installs the git hooks once the root is found and the repository is known to be initialised,
 * then reports one line per hook between a heading and a closing note.
 */
#include "commands/hooks.h"

#include <string>

#include "hooks/install.h"
#include "platform/text.h"
#include "status/repository.h"

namespace tavrin_workflow::commands::hooks {

using tavrin_workflow::status::ensure_initialized;
using tavrin_workflow::status::find_repo_root;

CommandResult run(const std::filesystem::path& start, std::string_view program, bool force) {
    const auto root = TRY(find_repo_root(start));
    TRY(ensure_initialized(root, program));
    const auto installed = TRY(tavrin_workflow::hooks::install_hooks(root, force));

    Lines lines{"Installed Tavrin Workflow git hooks."};
    // A hook whose file was left as it was is still listed, as "already current".
    for (const auto& hook : installed) {
        lines.push_back("- " + text::display_path(hook.path) + " (" + (hook.changed ? "installed" : "already current") +
                        ")");
    }
    lines.emplace_back("These hooks refresh `updated` metadata on commit and remind you to review status before pushing.");
    return lines;
}

}  // namespace tavrin_workflow::commands::hooks
