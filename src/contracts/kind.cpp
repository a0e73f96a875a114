/*
 * Gives the three spellings of a contract kind; each function treats anything but `OpenApi` as
 * AsyncAPI, so a new kind needs its own branch in each.
 */
#include "contracts/kind.h"

namespace tavrin_workflow::contracts {

std::string_view file_name(ContractKind kind) {
    return kind == ContractKind::OpenApi ? "openapi.yaml" : "asyncapi.yaml";
}

std::string_view display_word(ContractKind kind) { return kind == ContractKind::OpenApi ? "OpenAPI" : "AsyncAPI"; }

std::string_view command_word(ContractKind kind) { return kind == ContractKind::OpenApi ? "openapi" : "asyncapi"; }

}  // namespace tavrin_workflow::contracts
