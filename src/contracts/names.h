#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin_workflow::contracts {

/// The folder name after its first '-' (possibly empty); "workstream" when
/// the name has no '-', is not valid UTF-8 or there is no name at all.
[[nodiscard]] std::string workstream_slug(const std::filesystem::path& workstream);

/// The words of `name` (split at White_Space, '-' and '_'), each with its
/// first character upper-cased and the rest lower-cased, one character at a
/// time and without context rules, joined by single spaces. Unlike the
/// core's `titleize`, "hELLO-wORLD" becomes "Hello World".
[[nodiscard]] std::string humanize_name(std::string_view name);

}  // namespace tavrin_workflow::contracts
