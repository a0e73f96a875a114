/*
 * Decodes UTF-8 and builds validation, repair, trimming, case mapping and column counting on top
 * of it. Nearly every function walks its text the same way: while bytes remain, `decode` reads one
 * character or one malformed run, and the caller moves on by the length it reports. That length is
 * at least one even for bad input, which is what makes the loops end. ICU supplies case mappings
 * and the white space property, utf8proc the widths and cluster breaks. No state outlives a call.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <utf8proc.h>

namespace tavrin_workflow::text {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Surrogates (U+D800 to U+DFFF) are left out: they are halves of UTF-16 pairs and have no valid
// UTF-8 form.
bool is_scalar_value(char32_t code_point) {
    return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

/// Applies one of ICU's full case mappings to a single character.
template <class Mapping>
std::string map_case(char32_t code_point, Mapping mapping) {
    std::string out;
    // The UTF-16 macro below does no checking of its own, so bad values must leave here;
    // `append_utf8` writes them as U+FFFD.
    if (!is_scalar_value(code_point)) {
        append_utf8(out, code_point);
        return out;
    }
    // Two units, because a character above U+FFFF takes a surrogate pair.
    UChar source[2];
    int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, static_cast<UChar32>(code_point));

    // No full mapping of one character is longer than three, so this never truncates.
    UChar mapped[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t mapped_length = mapping(mapped, 8, source, source_length, "", &status);
    if (U_FAILURE(status)) {
        append_utf8(out, code_point);
        return out;
    }
    // One character can map to several, as U+00DF does to "SS" in upper case, hence the loop and
    // the string result.
    for (int32_t i = 0; i < mapped_length;) {
        UChar32 c;
        U16_NEXT(mapped, i, mapped_length, c);
        append_utf8(out, static_cast<char32_t>(c));
    }
    return out;
}

// Digits, '#' and '*' count because they begin keycap sequences. Standing alone they are ordinary
// text, so the caller must also check that the cluster has more than one character.
bool starts_emoji_cluster(char32_t code_point) {
    const auto boundclass = utf8proc_get_property(static_cast<utf8proc_int32_t>(code_point))->boundclass;
    return boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC ||
           boundclass == UTF8PROC_BOUNDCLASS_E_ZWG ||
           boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR ||
           code_point == '#' || code_point == '*' || (code_point >= '0' && code_point <= '9');
}

/// Columns of one grapheme cluster, given as its characters.
std::size_t cluster_width(const std::u32string& cluster) {
    if (cluster.empty()) return 0;
    // A control character (and CR LF, which is one cluster) takes the
    // column that terminals advance for it or that a line break ends.
    if (is_control(cluster.front())) return 1;

    if (starts_emoji_cluster(cluster.front()) && cluster.size() > 1) {
        // An emoji sequence (presentation selector, skin-tone modifier,
        // zero-width joiner, flag pair, keycap) is drawn as one wide glyph.
        std::size_t widest = 0;
        for (char32_t c : cluster) {
            if (c == 0xFE0F) return 2;
            // The widest member counts, not the sum: three wide emoji linked by joiners take 2
            // columns, not 6.
            widest = std::max(widest, char_width(c));
        }
        if (cluster.size() == 2 && utf8proc_get_property(static_cast<utf8proc_int32_t>(cluster[0]))->boundclass ==
                                       UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR)
            return 2;
        return widest;
    }

    // Combining marks add nothing here: "e" followed by U+0301 is 1 + 0 = 1 column.
    std::size_t width = 0;
    for (char32_t c : cluster) width += char_width(c);
    return width;
}

}  // namespace

// `bytes` must not be empty, as the first byte is read unchecked. On failure the length covers
// only the bytes that fitted so far, so the byte that broke the sequence is read again as a new
// lead: E2 82 41 gives an invalid result of length 2, then 'A'.
Decoded decode(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};

    std::size_t length = 0;
    char32_t code_point = 0;
    // The range the second byte must fall in; it excludes overlong forms,
    // surrogates and values beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are missing because they could only encode values below 0x80, which a single byte
    // already holds.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        // E0 80 to E0 9F would encode values below 0x800, and ED A0 onwards would reach the
        // surrogates. The F0 and F4 limits below likewise keep out values under 0x10000 and above
        // 0x10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {REPLACEMENT_CHARACTER, 1, false};
    }

    for (std::size_t i = 1; i < length; ++i) {
        // A sequence cut off by the end of the text is one malformed run, not one for each byte.
        if (i >= bytes.size()) return {REPLACEMENT_CHARACTER, i, false};
        const unsigned char next = byte(i);
        const bool fits = i == 1 ? (next >= low && next <= high) : is_continuation(next);
        if (!fits) return {REPLACEMENT_CHARACTER, i, false};
        // Each further byte adds six bits: for E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        code_point = (code_point << 6) | (next & 0x3F);
    }
    return {code_point, length, true};
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        // Documents are mostly ASCII: eight such bytes are checked at once.
        if (bytes.size() >= 8) {
            std::uint64_t block;
            // Copying avoids a misaligned read. The mask tests the top bit of all eight bytes, so
            // byte order does not matter.
            std::memcpy(&block, bytes.data(), sizeof block);
            if ((block & 0x8080808080808080u) == 0) {
                bytes.remove_prefix(sizeof block);
                continue;
            }
        }
        const Decoded decoded = decode(bytes);
        if (!decoded.valid) return false;
        bytes.remove_prefix(decoded.length);
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    // Only a first estimate: a single bad byte grows into the three bytes of U+FFFD.
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const Decoded decoded = decode(bytes);
        if (decoded.valid)
            out.append(bytes.substr(0, decoded.length));
        else
            append_utf8(out, REPLACEMENT_CHARACTER);
        bytes.remove_prefix(decoded.length);
    }
    return out;
}

std::string display_path(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

void append_utf8(std::string& out, char32_t code_point) {
    if (!is_scalar_value(code_point)) code_point = REPLACEMENT_CHARACTER;
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

bool is_control(char32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0);
}

// The result views either `bytes` or a string literal, so it must not be used after the text
// behind `bytes` is gone. A tab becomes one space; other controls, line breaks included, become
// U+FFFD.
std::string_view printable_form(const Decoded& decoded, std::string_view bytes) {
    if (decoded.valid && !is_control(decoded.code_point)) return bytes;
    return decoded.code_point == '\t' && decoded.valid ? " " : "\xEF\xBF\xBD";
}

std::string printable(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    while (!value.empty()) {
        const Decoded decoded = decode(value);
        out += printable_form(decoded, value.substr(0, decoded.length));
        value.remove_prefix(decoded.length);
    }
    return out;
}

bool is_white_space(char32_t code_point) {
    return is_scalar_value(code_point) && u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE);
}

std::string_view trim_white_space(std::string_view value) {
    std::size_t begin = 0;
    while (begin < value.size()) {
        const Decoded decoded = decode(value.substr(begin));
        if (!decoded.valid || !is_white_space(decoded.code_point)) break;
        begin += decoded.length;
    }
    // The end is found by scanning forward, since `decode` cannot step backwards. `end` moves past
    // each character that is not white space, so inner blanks survive: " a b  " gives begin 1, end
    // 4 and "a b". Malformed bytes count as content, and text that is all white space gives an
    // empty view.
    std::size_t end = begin;
    for (std::size_t at = begin; at < value.size();) {
        const Decoded decoded = decode(value.substr(at));
        at += decoded.length;
        if (!decoded.valid || !is_white_space(decoded.code_point)) end = at;
    }
    return value.substr(begin, end - begin);
}

std::string to_upper(char32_t code_point) { return map_case(code_point, u_strToUpper); }

std::string to_lower(char32_t code_point) { return map_case(code_point, u_strToLower); }

std::size_t display_width(std::string_view value) {
    // ASCII alone is one column a byte, but CR LF forms one cluster.
    if (std::ranges::all_of(value, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::size_t pairs = 0;
        for (auto at = value.find("\r\n"); at != std::string_view::npos; at = value.find("\r\n", at + 2)) ++pairs;
        // "a\r\nb" has 4 bytes and one pair, so 3 columns. Other control characters count one
        // each, as in `cluster_width`.
        return value.size() - pairs;
    }
    std::size_t width = 0;
    std::u32string cluster;
    // Carried from one break test to the next, because some breaks depend on more than two
    // neighbours: four regional indicators in a row split into two flags, 4 columns in total.
    utf8proc_int32_t state = 0;
    while (!value.empty()) {
        const Decoded decoded = decode(value);
        value.remove_prefix(decoded.length);
        const char32_t c = decoded.code_point;  // U+FFFD for an invalid sequence
        if (!cluster.empty() &&
            utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(cluster.back()),
                                             static_cast<utf8proc_int32_t>(c), &state)) {
            width += cluster_width(cluster);
            cluster.clear();
        }
        cluster += c;
    }
    // The last cluster has no break after it, so it is added here; for empty text it is empty and
    // counts 0.
    return width + cluster_width(cluster);
}

bool takes_columns(std::string_view value) {
    // A cluster is zero-wide only when every character in it is.
    while (!value.empty()) {
        const Decoded decoded = decode(value);
        value.remove_prefix(decoded.length);
        // Controls are tested separately because `cluster_width` gives them a column whatever
        // `char_width` says.
        if (is_control(decoded.code_point) || char_width(decoded.code_point) > 0) return true;
    }
    return false;
}

std::size_t char_width(char32_t code_point) {
    if (!is_scalar_value(code_point)) return 1;
    const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(code_point));
    // A negative width cast straight to `std::size_t` would become a huge column count.
    return width < 0 ? 0 : static_cast<std::size_t>(width);
}

// Uses the same forward scan as `trim_white_space` but keeps leading blanks: " a " becomes " a".
std::string_view trim_white_space_end(std::string_view value) {
    std::size_t end = 0;
    for (std::size_t at = 0; at < value.size();) {
        const Decoded decoded = decode(value.substr(at));
        at += decoded.length;
        if (!decoded.valid || !is_white_space(decoded.code_point)) end = at;
    }
    return value.substr(0, end);
}

}  // namespace tavrin_workflow::text
