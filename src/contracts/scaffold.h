#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/placeholders.h"

namespace tavrin_workflow::contracts {

using text::Placeholder;

/// Fills `template_text` with the pairs (`text::fill_placeholders`) and
/// writes it to the new file `path`, creating its missing parent folders;
/// the folders it made are removed again when the file is not written. The
/// file must lie inside `root` once links are resolved. Never replaces
/// anything: an entry at the path fails with "Contract already exists: {path}",
/// also when it appears between the check and the write. Returns the path
/// relative to the root (whole when it lies elsewhere).
[[nodiscard]] Result<std::filesystem::path> write_contract_template(const std::filesystem::path& root,
                                                                    const std::filesystem::path& path,
                                                                    std::string_view template_text,
                                                                    std::span<const Placeholder> pairs);

/// Writes the workstream's `contracts/openapi.yaml` from the starter template,
/// titled after the workstream's slug. `reference` names a workstream only
/// (`status::resolve_tracked_name`), never a path.
[[nodiscard]] Result<std::filesystem::path> scaffold_openapi(const std::filesystem::path& root,
                                                             std::string_view reference);

/// `scaffold_openapi` for `contracts/asyncapi.yaml`.
[[nodiscard]] Result<std::filesystem::path> scaffold_asyncapi(const std::filesystem::path& root,
                                                              std::string_view reference);

/// Writes `contracts/schemas/{slug}.schema.json` for the schema `name`; the
/// workstream is resolved before the name is looked at.
[[nodiscard]] Result<std::filesystem::path> scaffold_schema(const std::filesystem::path& root,
                                                            std::string_view reference, std::string_view name);

}  // namespace tavrin_workflow::contracts
