/*
 * Runs `init` or `validate` for either contract kind: it finds the repository root, requires an
 * initialised repository, then hands the work to the contracts functions for that kind. The kind
 * also picks the words used in the report, so one body serves both commands.
 */
#include "commands/contract.h"

#include <string>

#include "contracts/scaffold.h"
#include "contracts/yaml_contract.h"
#include "platform/text.h"
#include "status/repository.h"

namespace tavrin_workflow::commands::contract {

using tavrin_workflow::status::ensure_initialized;
using tavrin_workflow::status::find_repo_root;

CommandResult run(const std::filesystem::path& start, std::string_view program, const cli::ContractAction& action,
                  contracts::ContractKind kind) {
    const auto root = TRY(find_repo_root(start));
    TRY(ensure_initialized(root, program));

    const std::string word(contracts::display_word(kind));
    if (const auto* init = std::get_if<cli::ContractInit>(&action)) {
        // Only the chosen branch of the conditional runs, so a single scaffold is attempted; its
        // error ends the command before any line is reported.
        const auto relative = TRY(kind == contracts::ContractKind::OpenApi
                                      ? contracts::scaffold_openapi(root, init->workstream)
                                      : contracts::scaffold_asyncapi(root, init->workstream));
        return Lines{"Created " + word + " contract: " + text::display_path(relative),
                     "Next step: edit the contract and run `tvw " + std::string(contracts::command_word(kind)) +
                         " validate <workstream-or-path>`."};
    }
    const auto& target = std::get<cli::ContractValidate>(action).target;
    const auto paths = TRY(kind == contracts::ContractKind::OpenApi ? contracts::validate_openapi(root, target)
                                                                    : contracts::validate_asyncapi(root, target));
    // Only the first path is reported; front() relies on a successful validation returning at
    // least one.
    return Lines{"Validated " + word + " contract: " + text::display_path(paths.front())};
}

}  // namespace tavrin_workflow::commands::contract
