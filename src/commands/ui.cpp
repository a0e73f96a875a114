/*
 * Chains three fallible steps, the repository look-up, the initialization check and the terminal
 * interface; the first failure is returned and later steps never run.
 */
#include "commands/ui.h"

#include "status/repository.h"
#include "tui/run.h"

namespace tavrin_workflow::commands::ui {

using tavrin_workflow::status::ensure_initialized;
using tavrin_workflow::status::find_repo_root;

CommandResult run(const std::filesystem::path& start, std::string_view program) {
    auto root = TRY(find_repo_root(start));
    TRY(ensure_initialized(root, program));
    TRY(tui::run(root));
    return Lines{};
}

}  // namespace tavrin_workflow::commands::ui
