#include "tui/terminal/glyph.h"

#include <algorithm>

#include "platform/text.h"

namespace tavrin_workflow::tui::terminal {
namespace {

/// More than any real cluster holds (the longest emoji sequences take under
/// forty bytes). A longer one is not text a cell can show, and measuring it
/// again on every character would make an endless sequence cost its square.
constexpr std::size_t MAX_GLYPH_BYTES = 64;

std::uint16_t cluster_width(const std::string& symbol) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(text::display_width(symbol), 2));
}

/// Adds to `glyph` the characters at the front of `text` that are drawn with
/// it: those that take no column of their own, and those that make the pair
/// narrower than its parts (a skin-tone modifier, the next emoji after a
/// zero-width joiner). A full glyph drops further zero-width characters.
void join_following(Glyph& glyph, std::string_view& text) {
    while (!text.empty()) {
        const text::Decoded decoded = text::decode(text);
        const char32_t c = decoded.code_point;
        if (!decoded.valid || text::is_control(c)) return;
        const std::string_view bytes = text.substr(0, decoded.length);
        const bool full = glyph.symbol.size() >= MAX_GLYPH_BYTES;
        const std::size_t own = text::char_width(c);
        bool joins = own == 0;
        if (!joins && c >= 0x80 && !full) {
            joins = text::display_width(glyph.symbol + std::string(bytes)) < glyph.width + own;
        }
        if (!joins) return;
        text.remove_prefix(decoded.length);
        if (full) continue;
        glyph.symbol += bytes;
        glyph.width = cluster_width(glyph.symbol);
    }
}

}  // namespace

std::optional<Glyph> take_glyph(std::string_view& text) {
    if (text.empty()) return std::nullopt;
    const text::Decoded decoded = text::decode(text);
    const std::string_view bytes = text.substr(0, decoded.length);
    text.remove_prefix(decoded.length);
    const char32_t c = decoded.code_point;

    if (!decoded.valid || text::is_control(c)) {
        // A replacement stands for something that is not text: nothing joins it.
        Glyph glyph{std::string(text::printable_form(decoded, bytes)), 1};
        if (c == '\t') join_following(glyph, text);
        return glyph;
    }
    std::string symbol(bytes);
    const std::uint16_t width = c < 0x80 ? 1 : text::char_width(c) == 0 ? 0 : cluster_width(symbol);
    Glyph glyph{std::move(symbol), width};
    // A zero-width character with nothing before it stands alone.
    if (width > 0) join_following(glyph, text);
    return glyph;
}

void join_zero_width(Glyph& glyph, const Glyph& mark) {
    if (glyph.symbol.size() >= MAX_GLYPH_BYTES) return;
    glyph.symbol += mark.symbol;
    glyph.width = cluster_width(glyph.symbol);
}

std::vector<Glyph> glyphs(std::string_view text) {
    std::vector<Glyph> result;
    while (std::optional<Glyph> glyph = take_glyph(text)) result.push_back(std::move(*glyph));
    return result;
}

}  // namespace tavrin_workflow::tui::terminal
