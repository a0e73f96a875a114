#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"

/// Creates the workflow tree, workstreams and patches from the built-in templates.
namespace tavrin_workflow::scaffold {

using Placeholders = std::array<std::pair<std::string_view, std::string>, 4>;

/// True when anything of the tree was missing and has been made now.
[[nodiscard]] Result<bool> init_repository(const std::filesystem::path& root);

/// The new workstream folder's path relative to the root.
[[nodiscard]] Result<std::filesystem::path> create_workstream(const std::filesystem::path& root, std::string_view name);

/// The new patch file's path relative to the root.
[[nodiscard]] Result<std::filesystem::path> create_patch(const std::filesystem::path& root, std::string_view name);

/// Fills `template_text` with the pairs and writes it whole to `path`. Every
/// placeholder is replaced in one pass; an inserted value is not searched again.
[[nodiscard]] Result<> write_template(const std::filesystem::path& path, std::string_view template_text,
                                      const Placeholders& pairs);

}  // namespace tavrin_workflow::scaffold
