#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

/// Ids, slugs and titles of new items.
namespace tavrin_workflow::status {

/// The text of `name` before its first '-' read as an unsigned 32-bit id:
/// an optional single '+' then ASCII digits only; none when it does not read.
[[nodiscard]] std::optional<std::uint32_t> parse_id_prefix(std::string_view name);

/// One more than the largest id among the directories and regular files
/// directly in `directory` (symbolic links skipped); 1 when there is none or
/// the directory cannot be looked at. Past the largest id it stays at
/// 4294967295's successor in 64 bits, so the new name still sorts last.
[[nodiscard]] Result<std::uint64_t> next_id(const std::filesystem::path& directory);

/// `id` in decimal, left-padded with "0" to `width` characters, never cut.
[[nodiscard]] std::string format_id(std::uint64_t id, std::size_t width);

/// Lower-cased ASCII letters and digits of `name`, runs between them joined
/// by single hyphens; empty when `name` holds none.
[[nodiscard]] std::string slugify(std::string_view name);

/// How `title_words` writes each word after its first character.
enum class RestOfWord { AsTyped, LowerCase };

/// The words of `name` (split at White_Space, '-' and '_'), each with its
/// first character upper-cased by the full mapping and the rest as `rest`
/// says (lower-cased one character at a time, without context rules),
/// joined by single spaces. Invalid bytes read as U+FFFD, but kept as they
/// are where the rest of a word stays as typed.
[[nodiscard]] std::string title_words(std::string_view name, RestOfWord rest);

/// `title_words` with the rest of each word as typed.
[[nodiscard]] std::string titleize(std::string_view name);

}  // namespace tavrin_workflow::status
