#pragma once

#include <filesystem>
#include <string_view>

/// Where a workstream's API contracts live, how they are scaffolded and how
/// their structure is checked.
namespace tavrin_workflow::contracts {

/// The folder of a workstream that holds its contracts, and the one in it
/// that holds its JSON Schema files, each named `{slug}.schema.json`.
inline constexpr std::string_view CONTRACTS_DIRECTORY = "contracts";
inline constexpr std::string_view SCHEMAS_DIRECTORY = "schemas";
inline constexpr std::string_view SCHEMA_EXTENSION = ".schema.json";

/// `{workstream}/contracts`.
[[nodiscard]] std::filesystem::path contracts_directory(const std::filesystem::path& workstream);
/// `{workstream}/contracts/schemas`.
[[nodiscard]] std::filesystem::path schemas_directory(const std::filesystem::path& workstream);
/// `{workstream}/contracts/schemas/{slug}.schema.json`.
[[nodiscard]] std::filesystem::path schema_path(const std::filesystem::path& workstream, std::string_view slug);

/// The two contracts a workstream holds at most one of each.
enum class ContractKind { OpenApi, AsyncApi };

/// "openapi.yaml" or "asyncapi.yaml", in the workstream's `contracts` folder.
[[nodiscard]] std::string_view file_name(ContractKind kind);
/// "OpenAPI" or "AsyncAPI": the word that starts messages.
[[nodiscard]] std::string_view display_word(ContractKind kind);
/// "openapi" or "asyncapi": the command word that hints quote.
[[nodiscard]] std::string_view command_word(ContractKind kind);
/// `{workstream}/contracts/` and the file name.
[[nodiscard]] std::filesystem::path contract_path(const std::filesystem::path& workstream, ContractKind kind);

}  // namespace tavrin_workflow::contracts
