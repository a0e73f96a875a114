#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

/// UTF-8 and Unicode services (ICU for case mapping and White_Space,
/// utf8proc for display widths). The rest of the code sees only these.
namespace tavrin_workflow::text {

/// One decoded character and the number of bytes it took.
struct Decoded {
    char32_t code_point;
    std::size_t length;
    bool valid;  ///< false: `length` bytes form one maximal invalid sequence
};

/// Decodes the character at the start of `bytes` (which must not be empty).
[[nodiscard]] Decoded decode(std::string_view bytes);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

/// `bytes` with each maximal invalid sequence replaced by one U+FFFD.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);

/// A path as shown in messages: its bytes, each invalid sequence as U+FFFD.
[[nodiscard]] std::string display_path(const std::filesystem::path& path);

/// Appends the UTF-8 form of `code_point`; a surrogate or a value beyond
/// U+10FFFF is appended as U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

/// C0 controls, DEL and C1 controls: characters a terminal acts on rather than shows.
[[nodiscard]] bool is_control(char32_t code_point);

/// How a terminal is shown the character `decoded`, made of `bytes`, so that
/// it never acts on it: a tab as one blank, any other control character and
/// an invalid sequence as U+FFFD, every other character as it is.
[[nodiscard]] std::string_view printable_form(const Decoded& decoded, std::string_view bytes);

/// `value` with every character in its printable form: safe to hand to a
/// terminal, which then shows it on one line.
[[nodiscard]] std::string printable(std::string_view value);

/// The Unicode White_Space property.
[[nodiscard]] bool is_white_space(char32_t code_point);

/// `value` without White_Space characters at either end.
[[nodiscard]] std::string_view trim_white_space(std::string_view value);

/// Full Unicode case mappings of one character; one character may map to several.
[[nodiscard]] std::string to_upper(char32_t code_point);
[[nodiscard]] std::string to_lower(char32_t code_point);

/// Terminal columns of `value` by the Unicode width tables, one grapheme
/// cluster at a time: wide and fullwidth 2, combining and other zero-width
/// characters 0; an emoji sequence (variation selector, modifier, joiner,
/// flag) counts as one glyph. A control character counts 1, as does CR LF;
/// an invalid byte sequence counts as U+FFFD.
[[nodiscard]] std::size_t display_width(std::string_view value);

/// Whether `value` takes any column at all: `display_width(value) > 0`,
/// without measuring the whole text.
[[nodiscard]] bool takes_columns(std::string_view value);

/// Columns of one character alone (0, 1 or 2); control characters 0.
[[nodiscard]] std::size_t char_width(char32_t code_point);

/// `value` without White_Space characters at its end.
[[nodiscard]] std::string_view trim_white_space_end(std::string_view value);

}  // namespace tavrin_workflow::text
