/*
 * Sets up the workflow tree at the repository root and suggests the next commands, quoting
 * `program` as it was given. Running it again is not an error: only the first line changes.
 */
#include "commands/init.h"

#include <string>

#include "platform/text.h"
#include "scaffold/scaffold.h"
#include "status/repository.h"

namespace tavrin_workflow::commands::init {

using tavrin_workflow::status::find_repo_root;

CommandResult run(const std::filesystem::path& start, std::string_view program) {
    auto root = TRY(find_repo_root(start));
    // False means the tree was already there, which selects the other wording below.
    bool created = TRY(scaffold::init_repository(root));

    std::string first = created ? "Initialized Tavrin Workflow" : "Tavrin Workflow already initialized";
    first += " in: " + text::display_path(root);
    std::string next = "Next step: run ";
    next += program;
    next += " new \"<workstream name>\" or ";
    next += program;
    next += " patch new \"<patch name>\"";
    return Lines{std::move(first), std::move(next)};
}

}  // namespace tavrin_workflow::commands::init
