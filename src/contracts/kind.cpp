/*
 * Builds the paths and words for a workstream's contracts by joining names, without looking at the
 * disk, so a returned path may name nothing. The longer paths are built on the shorter ones.
 */
#include "contracts/kind.h"

#include <string>

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

fs::path contracts_directory(const fs::path& workstream) { return workstream / CONTRACTS_DIRECTORY; }

fs::path schemas_directory(const fs::path& workstream) { return contracts_directory(workstream) / SCHEMAS_DIRECTORY; }

fs::path schema_path(const fs::path& workstream, std::string_view slug) {
    return schemas_directory(workstream) / (std::string(slug) + std::string(SCHEMA_EXTENSION));
}

std::string_view file_name(ContractKind kind) {
    // Anything but OpenApi takes the second branch, here and in the two functions below, so a
    // third kind would silently pass as AsyncAPI.
    return kind == ContractKind::OpenApi ? "openapi.yaml" : "asyncapi.yaml";
}

std::string_view display_word(ContractKind kind) { return kind == ContractKind::OpenApi ? "OpenAPI" : "AsyncAPI"; }

std::string_view command_word(ContractKind kind) { return kind == ContractKind::OpenApi ? "openapi" : "asyncapi"; }

fs::path contract_path(const fs::path& workstream, ContractKind kind) {
    return contracts_directory(workstream) / file_name(kind);
}

}  // namespace tavrin_workflow::contracts
