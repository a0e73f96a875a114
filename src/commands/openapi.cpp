/*
 * Hands the action to the runner shared with AsyncAPI and fixes only the contract kind to OpenApi.
 */
#include "commands/openapi.h"

#include "commands/contract.h"

namespace tavrin_workflow::commands::openapi {

CommandResult run(const std::filesystem::path& start, std::string_view program, const cli::OpenapiCommand& command) {
    return contract::run(start, program, command.action, contracts::ContractKind::OpenApi);
}

}  // namespace tavrin_workflow::commands::openapi
