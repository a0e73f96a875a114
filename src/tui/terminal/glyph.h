#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin_workflow::tui::terminal {

/// What one terminal cell (two for a wide glyph) shows: a base character and
/// the characters drawn with it (combining marks, variation selectors, the
/// parts of an emoji sequence).
struct Glyph {
    std::string symbol{};
    /// Columns it takes: 1 or 2; 0 only for zero-width characters with no
    /// base character before them in the text, which belong to whatever
    /// cell precedes the text.
    std::uint16_t width = 1;

    bool operator==(const Glyph&) const = default;
};

/// `text` cut into the glyphs a terminal draws, made safe to print: a tab is
/// one space, every other control character (C0, DEL, C1, ESC among them)
/// and every invalid UTF-8 sequence is U+FFFD.
[[nodiscard]] std::vector<Glyph> glyphs(std::string_view text);

/// The first glyph of `text`, as `glyphs` cuts it, taken off its front; none
/// when `text` is empty. For callers that may stop before the end.
[[nodiscard]] std::optional<Glyph> take_glyph(std::string_view& text);

/// Adds `mark`, a zero-width glyph that opens the next span, to the glyph
/// before it and measures the pair again as one cluster (a variation
/// selector can make it wide); a full glyph drops it.
void join_zero_width(Glyph& glyph, const Glyph& mark);

}  // namespace tavrin_workflow::tui::terminal
