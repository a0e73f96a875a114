#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"

namespace tavrin_workflow::contracts {

/// The regular files directly in `directory` whose extension is exactly
/// "json", in listing order; links and subfolders are not followed. A folder
/// that cannot be looked up gives none.
[[nodiscard]] Result<std::vector<std::filesystem::path>> schema_paths_from_dir(const std::filesystem::path& directory);

/// `validate_schema` of the folder of schemas that `target` names, already
/// open as `directory`; `shown` is its path, in messages and for looking at
/// an entry whose type the listing did not tell. Returns the names of the
/// files checked, in the order checked.
[[nodiscard]] Result<std::vector<std::string>> validate_schema_folder(const files::Directory& directory,
                                                                      const std::filesystem::path& shown,
                                                                      std::string_view target);

/// Checks the JSON Schema files a target means (an existing file, an
/// existing folder's JSON files, or a workstream's `contracts/schemas`) in
/// byte order of their paths, stopping at the first failure: each must be a
/// boolean or an object whose `$schema` and `title` are strings and whose
/// `type` is a string or an array where present. Returns the sorted paths,
/// relative to the root when under it.
[[nodiscard]] Result<std::vector<std::filesystem::path>> validate_schema(const std::filesystem::path& root,
                                                                         std::string_view target);

}  // namespace tavrin_workflow::contracts
