/*
 * Lets a test compare two screen buffers cell by cell and turns a mismatch into text a person can
 * read. buffers_equal checks the areas first and then the cells, and the describe overloads put a
 * cell's symbol and style into words for its message. Both buffers are only read.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tui/terminal/buffer.h"

namespace tavrin_workflow::tui::terminal::testing {

inline std::string describe(const Style& style) {
    // Indexed by the numeric value of the colour, so the order here has to follow the Color
    // enumerators. A colour inserted in the enum without a name here would shift the names or read
    // past the end.
    static constexpr const char* names[] = {"Black",    "Red",      "Green",      "Yellow",
                                            "Blue",     "Magenta",  "Cyan",       "Gray",
                                            "DarkGray", "LightRed", "LightGreen", "LightYellow",
                                            "LightBlue", "LightMagenta", "LightCyan", "White"};
    std::string out = "fg ";
    out += style.fg ? names[static_cast<int>(*style.fg)] : "-";
    out += ", bg ";
    out += style.bg ? names[static_cast<int>(*style.bg)] : "-";
    static constexpr std::pair<std::uint8_t, const char*> modifiers[] = {
        {Modifiers::BOLD, " BOLD"}, {Modifiers::DIM, " DIM"}, {Modifiers::ITALIC, " ITALIC"},
        {Modifiers::UNDERLINED, " UNDERLINED"}, {Modifiers::CROSSED_OUT, " CROSSED_OUT"}};
    // A style may carry several modifiers, and each one set adds its own name: Cyan text in bold
    // without a background gives "fg Cyan, bg - BOLD".
    for (const auto& [bit, name] : modifiers)
        if (style.modifiers.has(bit)) out += name;
    return out;
}

inline std::string describe(const Cell& cell) { return "\"" + cell.symbol + "\" (" + describe(cell.style) + ")"; }

/// Compares two buffers and, when they differ, names the area or the first
/// cell that differs and shows both screens.
inline ::testing::AssertionResult buffers_equal(const Buffer& expected, const Buffer& actual) {
    // A lambda, so that the two screens are put together only on the failing paths that call it.
    const auto screens = [&] {
        std::string out = "\nexpected:\n";
        for (const std::string& row : expected.to_lines()) out += "  |" + row + "|\n";
        out += "actual:\n";
        for (const std::string& row : actual.to_lines()) out += "  |" + row + "|\n";
        return out;
    };
    // This has to come before the cell loop, which takes its coordinates from expected alone and
    // uses them on both buffers.
    if (expected.area != actual.area) {
        const auto rect = [](const Rect& r) {
            return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
                   std::to_string(r.height) + "}";
        };
        return ::testing::AssertionFailure()
               << "areas differ: expected " << rect(expected.area) << ", actual " << rect(actual.area) << screens();
    }
    // Goes row by row from the left, so the cell reported is the topmost one that differs, and the
    // leftmost in its row.
    for (std::uint16_t y = expected.area.top(); y < expected.area.bottom(); ++y)
        for (std::uint16_t x = expected.area.left(); x < expected.area.right(); ++x)
            if (expected.at(x, y) != actual.at(x, y))
                return ::testing::AssertionFailure() << "first difference at cell (" << x << ", " << y
                                                     << "): expected " << describe(expected.at(x, y)) << ", actual "
                                                     << describe(actual.at(x, y)) << screens();
    return ::testing::AssertionSuccess();
}

}  // namespace tavrin_workflow::tui::terminal::testing
