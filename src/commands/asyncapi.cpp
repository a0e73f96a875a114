/*
 * Hands the action to the runner shared with OpenAPI and fixes only the contract kind to AsyncApi.
 */
#include "commands/asyncapi.h"

#include "commands/contract.h"

namespace tavrin_workflow::commands::asyncapi {

CommandResult run(const std::filesystem::path& start, std::string_view program, const cli::AsyncapiCommand& command) {
    return contract::run(start, program, command.action, contracts::ContractKind::AsyncApi);
}

}  // namespace tavrin_workflow::commands::asyncapi
