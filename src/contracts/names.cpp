/*
 * Derives readable names from workstream folders and free text, working on decoded characters so
 * that multi-byte UTF-8 is not split.
 */
#include "contracts/names.h"

#include <optional>

#include "platform/text.h"

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

namespace {

/// The last component, trailing separators and "." ignored; none for "..",
/// a root or an empty path.
std::optional<std::string> last_name(const fs::path& path) {
    auto name = path.filename();
    // "a/b/" has an empty last component and "a/b/." has ".", so both fall back to the parent
    // path's name, "b".
    if (name.empty() || name == ".") name = path.parent_path().filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name.native();
}

}  // namespace

std::string workstream_slug(const fs::path& workstream) {
    const auto name = last_name(workstream);
    if (!name || !text::is_valid_utf8(*name)) return "workstream";
    const auto dash = name->find('-');
    if (dash == std::string::npos) return "workstream";
    // Only the first dash splits: "001-api-gateway" gives "api-gateway".
    return name->substr(dash + 1);
}

std::string humanize_name(std::string_view name) {
    std::string title;
    bool word_start = true;
    while (!name.empty()) {
        const auto decoded = text::decode(name);
        name.remove_prefix(decoded.length);
        // Invalid bytes become U+FFFD and count as part of a word.
        const char32_t c = decoded.valid ? decoded.code_point : U'\uFFFD';
        if (c == '-' || c == '_' || text::is_white_space(c)) {
            word_start = true;
            continue;
        }
        if (word_start) {
            // The space is added when a later word begins, not at the separator, so "--a__b" gives
            // "A B" with no stray spaces.
            if (!title.empty()) title += ' ';
            title += text::to_upper(c);
            word_start = false;
        } else {
            title += text::to_lower(c);
        }
    }
    return title;
}

}  // namespace tavrin_workflow::contracts
