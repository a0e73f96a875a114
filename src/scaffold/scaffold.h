#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/placeholders.h"

/// Creates the workflow tree, workstreams and patches from the built-in templates.
namespace tavrin_workflow::scaffold {

using text::Placeholder;
using Placeholders = std::array<Placeholder, 4>;

/// True when anything of the tree was missing and has been made now.
[[nodiscard]] Result<bool> init_repository(const std::filesystem::path& root);

/// The new workstream folder's path relative to the root.
[[nodiscard]] Result<std::filesystem::path> create_workstream(const std::filesystem::path& root, std::string_view name);

/// The new patch file's path relative to the root.
[[nodiscard]] Result<std::filesystem::path> create_patch(const std::filesystem::path& root, std::string_view name);

/// Fills `template_text` with the pairs (`fill_placeholders`) and writes it
/// whole to `path`, which must lie inside `root` once links are resolved.
[[nodiscard]] Result<> write_template(const std::filesystem::path& root, const std::filesystem::path& path,
                                      std::string_view template_text, const Placeholders& pairs);

}  // namespace tavrin_workflow::scaffold
