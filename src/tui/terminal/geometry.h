#pragma once

#include <algorithm>
#include <cstdint>

namespace tavrin_workflow::tui::terminal {

/// A terminal's size in cells.
struct Size {
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    bool operator==(const Size&) const = default;
};

/// A rectangle of cells; `x` and `y` are the top-left cell, counted from 0.
/// Edges saturate at 65535, so `right()` and `bottom()` never wrap around.
struct Rect {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    constexpr std::uint32_t area() const { return std::uint32_t{width} * height; }
    constexpr bool empty() const { return width == 0 || height == 0; }

    constexpr std::uint16_t left() const { return x; }
    constexpr std::uint16_t top() const { return y; }
    /// One past the last column.
    constexpr std::uint16_t right() const { return saturated(std::uint32_t{x} + width); }
    /// One past the last row.
    constexpr std::uint16_t bottom() const { return saturated(std::uint32_t{y} + height); }

    constexpr bool contains(std::uint16_t column, std::uint16_t row) const {
        return column >= x && column < right() && row >= y && row < bottom();
    }

    /// This rectangle less `horizontal` columns on the left and on the right
    /// and `vertical` rows at the top and at the bottom; empty when that
    /// leaves nothing.
    constexpr Rect inner(std::uint16_t horizontal, std::uint16_t vertical) const {
        const auto shrink = [](std::uint16_t start, std::uint16_t length, std::uint16_t margin, std::uint16_t& out_start,
                               std::uint16_t& out_length) {
            const std::uint32_t both = std::uint32_t{margin} * 2;
            out_start = saturated(std::uint32_t{start} + std::min<std::uint32_t>(margin, length));
            out_length = length > both ? static_cast<std::uint16_t>(length - both) : 0;
        };
        Rect result;
        shrink(x, width, horizontal, result.x, result.width);
        shrink(y, height, vertical, result.y, result.height);
        return result;
    }

    /// The cells that lie in both rectangles (an empty rectangle if none).
    constexpr Rect intersection(const Rect& other) const {
        const std::uint16_t left_edge = std::max(x, other.x);
        const std::uint16_t top_edge = std::max(y, other.y);
        const std::uint16_t right_edge = std::min(right(), other.right());
        const std::uint16_t bottom_edge = std::min(bottom(), other.bottom());
        if (left_edge >= right_edge || top_edge >= bottom_edge) return Rect{left_edge, top_edge, 0, 0};
        return Rect{left_edge, top_edge, static_cast<std::uint16_t>(right_edge - left_edge),
                    static_cast<std::uint16_t>(bottom_edge - top_edge)};
    }

    bool operator==(const Rect&) const = default;

private:
    static constexpr std::uint16_t saturated(std::uint32_t value) {
        return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 0xFFFF));
    }
};

}  // namespace tavrin_workflow::tui::terminal
