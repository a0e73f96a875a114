/*
 * Creates a workstream under the repository root and reports its path; a failed step ends the
 * command with that step's error, so nothing is created in a repository that is not initialised.
 */
#include "commands/new.h"

#include "platform/text.h"
#include "scaffold/scaffold.h"
#include "status/repository.h"

namespace tavrin_workflow::commands::new_ {

using tavrin_workflow::status::ensure_initialized;
using tavrin_workflow::status::find_repo_root;

CommandResult run(const std::filesystem::path& start, std::string_view program, std::string_view name) {
    auto root = TRY(find_repo_root(start));
    TRY(ensure_initialized(root, program));
    auto relative = TRY(scaffold::create_workstream(root, name));
    return Lines{"Created workstream: " + text::display_path(relative),
                 "Next step: fill in STATUS.md, spec.md, ux.md, plan.md, and tasks.md"};
}

}  // namespace tavrin_workflow::commands::new_
