// Slugs and titles of any name. Every slug has the slug form and is its own
// slug; for a name of ASCII characters both equal what the rules give
// spelled out here on bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "status/names.h"

using namespace tavrin_workflow;

namespace {

// Plain byte ranges, so no locale plays a part; tab to carriage return also covers line feed,
// vertical tab and form feed.
bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The empty string passes, since a name without a letter or digit leaves nothing to build a slug
// from.
bool is_slug(std::string_view slug) {
    if (slug.empty()) return true;
    if (slug.front() == '-' || slug.back() == '-' || slug.find("--") != std::string_view::npos) return false;
    for (char c : slug)
        if (c != '-' && (!is_ascii_alnum(c) || c != ascii_lower(c))) return false;
    return true;
}

// " Fix: the API-2 " gives "fix-the-api-2". The leading space adds nothing while the slug is
// empty, and ": " adds one hyphen because the second character already finds one at the end.
std::string ascii_slug(std::string_view name) {
    std::string slug;
    for (char c : name) {
        if (is_ascii_alnum(c)) {
            slug += ascii_lower(c);
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    // One removal is enough, as the loop cannot put two hyphens side by side.
    if (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug;
}

// Only the first letter of a word changes: "fix_the  API-2" gives "Fix The API 2".
std::string ascii_title(std::string_view name) {
    std::string title, word;
    const auto end_word = [&] {
        // Leading and repeated separators end an empty word, which must not add a space.
        if (word.empty()) return;
        if (!title.empty()) title += ' ';
        word.front() = ascii_upper(word.front());
        title += word;
        word.clear();
    };
    for (char c : name) {
        if (is_ascii_space(c) || c == '-' || c == '_') {
            end_word();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to end it.
    end_word();
    return title;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const std::string slug = status::slugify(name);
    const std::string title = status::titleize(name);
    FUZZ_CHECK(is_slug(slug));
    FUZZ_CHECK(status::slugify(slug) == slug);
    FUZZ_CHECK(!title.starts_with(' ') && !title.ends_with(' ') && title.find("  ") == std::string::npos);

    bool ascii = true;
    // Where char is signed, a byte such as 0xC3 is negative and would pass for ASCII without the
    // cast.
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        FUZZ_CHECK(slug == ascii_slug(name));
        FUZZ_CHECK(title == ascii_title(name));
    }
    return 0;
}
