#include "tui/terminal/glyph.h"

#include <algorithm>

#include "platform/text.h"

namespace tavrin_workflow::tui::terminal {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

/// More than any real cluster holds (the longest emoji sequences take under
/// forty bytes). A longer one is not text a cell can show, and measuring it
/// again on every character would make an endless sequence cost its square.
constexpr std::size_t max_glyph_bytes = 64;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::uint16_t cluster_width(const std::string& symbol) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(text::display_width(symbol), 2));
}

}  // namespace

std::vector<Glyph> glyphs(std::string_view text) {
    std::vector<Glyph> result;
    // Whether the last glyph may take further characters: not after a
    // replacement, which stands for something that is not text.
    bool open = false;
    while (!text.empty()) {
        const text::Decoded decoded = text::decode(text);
        const std::string_view bytes = text.substr(0, decoded.length);
        text.remove_prefix(decoded.length);
        const char32_t c = decoded.code_point;

        if (!decoded.valid || is_control(c)) {
            result.push_back(Glyph{std::string(c == '\t' ? std::string_view(" ") : replacement), 1});
            open = c == '\t';
            continue;
        }
        if (open) {
            // A character joins the glyph before it when it takes no column of
            // its own, or when the pair is narrower than its parts (a
            // skin-tone modifier, the next emoji after a zero-width joiner).
            // A full glyph drops further zero-width characters; others start anew.
            Glyph& last = result.back();
            const bool full = last.symbol.size() >= max_glyph_bytes;
            const std::size_t own = text::char_width(c);
            bool joins = own == 0;
            if (!joins && c >= 0x80 && !full) {
                const std::string joined = last.symbol + std::string(bytes);
                joins = text::display_width(joined) < last.width + own;
            }
            if (joins && full) continue;
            if (joins) {
                last.symbol += bytes;
                last.width = cluster_width(last.symbol);
                continue;
            }
        }
        std::string symbol(bytes);
        const std::uint16_t width = c < 0x80 ? 1 : text::char_width(c) == 0 ? 0 : cluster_width(symbol);
        result.push_back(Glyph{std::move(symbol), width});
        open = width > 0;
    }
    return result;
}

}  // namespace tavrin_workflow::tui::terminal
