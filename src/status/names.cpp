/*
 * Works out the numbers and texts that new items are named with. The next id comes from the
 * numeric prefixes of the names already in a folder, one past the largest, and is padded
 * separately. Slugs and titles are built by walking the name one decoded character at a time
 * through a shared helper. Nothing here reserves an id, so a caller must hold its own lock from
 * next_id until the item exists.
 */
#include "status/names.h"

#include <algorithm>
#include <limits>

#include "platform/files.h"
#include "platform/text.h"

namespace tavrin_workflow::status {

namespace {

bool is_ascii_alnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

/// Calls `visit` with each character of `value`; invalid bytes come as U+FFFD.
template <class Visit>
void for_each_char(std::string_view value, Visit&& visit) {
    // The loop ends only if decode reports a length of at least one byte, for invalid input too.
    while (!value.empty()) {
        auto decoded = text::decode(value);
        visit(decoded.valid ? decoded.code_point : U'\uFFFD', value.substr(0, decoded.length));
        value.remove_prefix(decoded.length);
    }
}

}  // namespace

std::optional<std::uint32_t> parse_id_prefix(std::string_view name) {
    auto dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto digits = name.substr(0, dash);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value never passes 4294967295 * 10 + 9 and
        // cannot wrap, however long the digits run. Leading zeros are harmless: `0007-x` gives 7.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

Result<std::uint64_t> next_id(const std::filesystem::path& directory) {
    if (!files::exists(directory)) return 1;
    auto entries = TRY(files::list_directory(directory));
    std::uint64_t largest = 0;
    for (const auto& entry : entries) {
        auto type = TRY(context(files::entry_type(directory, entry), [&] {
            return path_message("Failed to inspect file type for ", directory / entry.name);
        }));
        if (type != files::FileType::Directory && type != files::FileType::Regular) continue;
        // Names without a readable id are passed over. Gaps are not filled: ids 7 and 12 give 13.
        if (auto id = parse_id_prefix(text::lossy_utf8(entry.name))) largest = std::max<std::uint64_t>(largest, *id);
    }
    return largest + 1;
}

std::string format_id(std::uint64_t id, std::size_t width) {
    auto digits = std::to_string(id);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string slugify(std::string_view name) {
    std::string slug;
    for_each_char(text::trim_white_space(name), [&](char32_t c, std::string_view) {
        // Lower-casing one character can give several, hence the inner walk, and the ASCII test
        // must see the lowered form. `Fix: Login!` becomes `fix-login-`: the colon adds a hyphen,
        // the space finds one already there, and the last hyphen is cut below.
        for_each_char(text::to_lower(c), [&](char32_t lower, std::string_view) {
            if (is_ascii_alnum(lower)) {
                slug += static_cast<char>(lower);
            } else if (!slug.empty() && slug.back() != '-') {
                slug += '-';
            }
        });
    });
    while (slug.ends_with('-')) slug.pop_back();
    return slug;
}

std::string title_words(std::string_view name, RestOfWord rest) {
    std::string title;
    bool word_start = true;
    for_each_char(name, [&](char32_t c, std::string_view bytes) {
        // Separators only set the flag, and the space is written when the next word starts, so
        // `_fix--login_` gives `Fix Login` with no stray spaces.
        if (c == '-' || c == '_' || text::is_white_space(c)) {
            word_start = true;
            return;
        }
        if (word_start) {
            if (!title.empty()) title += ' ';
            title += text::to_upper(c);
            word_start = false;
        } else if (rest == RestOfWord::LowerCase) {
            title += text::to_lower(c);
        } else {
            title += bytes;
        }
    });
    return title;
}

std::string titleize(std::string_view name) { return title_words(name, RestOfWord::AsTyped); }

}  // namespace tavrin_workflow::status
