#pragma once

#include <cstdint>
#include <optional>

namespace tavrin_workflow::tui::terminal {

/// The named terminal palette: 0-7 the normal colours, 8-15 the bright ones
/// (DarkGray is bright black, White is bright white).
enum class Color : std::uint8_t {
    Black, Red, Green, Yellow, Blue, Magenta, Cyan, Gray,
    DarkGray, LightRed, LightGreen, LightYellow, LightBlue, LightMagenta, LightCyan, White,
};

/// A set of text modifiers.
struct Modifiers {
    static constexpr std::uint8_t BOLD = 1, DIM = 2, ITALIC = 4, UNDERLINED = 8, CROSSED_OUT = 16;
    std::uint8_t bits = 0;

    constexpr bool has(std::uint8_t flags) const { return (bits & flags) == flags; }
    bool operator==(const Modifiers&) const = default;
};

/// An optional foreground and background and the modifiers a style adds.
struct Style {
    std::optional<Color> fg;
    std::optional<Color> bg;
    Modifiers modifiers;

    /// `top` laid over this style: a colour `top` sets wins, one it leaves
    /// unset stays; modifiers add up.
    constexpr Style patched(const Style& top) const {
        return Style{top.fg ? top.fg : fg, top.bg ? top.bg : bg,
                     Modifiers{static_cast<std::uint8_t>(modifiers.bits | top.modifiers.bits)}};
    }
    bool operator==(const Style&) const = default;
};

constexpr Style style(std::optional<Color> fg, std::optional<Color> bg = std::nullopt, std::uint8_t modifiers = 0) {
    return Style{fg, bg, Modifiers{modifiers}};
}

}  // namespace tavrin_workflow::tui::terminal
