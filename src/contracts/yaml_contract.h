#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "contracts/kind.h"
#include "platform/error.h"
#include "platform/yaml.h"

namespace tavrin_workflow::contracts {

/// The top-level mapping of a YAML file, tags looked through. An empty or
/// comment-only file has no mapping and fails.
[[nodiscard]] Result<yaml::Mapping> read_yaml_mapping(const std::filesystem::path& path);

/// The checks `validate_openapi` or `validate_asyncapi` makes of a contract
/// once its text is read, the file named `path` in the messages; the YAML
/// is read through `reader`.
[[nodiscard]] Result<> check_yaml_contract(ContractKind kind, std::string_view text, const std::filesystem::path& path,
                                           yaml::Reader& reader);

/// The value under the plain string key `key`; keys of other kinds, tagged
/// ones included, never match.
[[nodiscard]] const yaml::Value* mapping_value(const yaml::Mapping& mapping, std::string_view key);

/// Checks the OpenAPI contract a target means: `openapi`, `info.title` and
/// `info.version` strings, `info` and `paths` mappings, then a version that
/// starts with "3". The one path checked, relative to the root when under it.
[[nodiscard]] Result<std::vector<std::filesystem::path>> validate_openapi(const std::filesystem::path& root,
                                                                          std::string_view target);

/// Checks the AsyncAPI contract a target means: `asyncapi`, `info.title` and
/// `info.version` strings, an `info` mapping, a `channels` or `operations`
/// mapping, then a version that starts with "2" or "3".
[[nodiscard]] Result<std::vector<std::filesystem::path>> validate_asyncapi(const std::filesystem::path& root,
                                                                           std::string_view target);

}  // namespace tavrin_workflow::contracts
