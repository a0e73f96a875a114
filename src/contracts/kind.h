#pragma once

#include <string_view>

/// Where a workstream's API contracts live, how they are scaffolded and how
/// their structure is checked.
namespace tavrin_workflow::contracts {

/// The two contracts a workstream holds at most one of each.
enum class ContractKind { OpenApi, AsyncApi };

/// "openapi.yaml" or "asyncapi.yaml", in the workstream's `contracts` folder.
[[nodiscard]] std::string_view file_name(ContractKind kind);
/// "OpenAPI" or "AsyncAPI": the word that starts messages.
[[nodiscard]] std::string_view display_word(ContractKind kind);
/// "openapi" or "asyncapi": the command word that hints quote.
[[nodiscard]] std::string_view command_word(ContractKind kind);

}  // namespace tavrin_workflow::contracts
