#include "tui/terminal/glyph.h"

#include <gtest/gtest.h>

namespace tavrin_workflow::tui::terminal {
namespace {

TEST(TerminalGlyphs, CharactersDrawnTogetherFormOneGlyph) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Glyph> expected;
    };
    const Case cases[] = {
        {"ASCII", "ab", {{"a", 1}, {"b", 1}}},
        {"combining mark", "e\u0301x", {{"e\u0301", 1}, {"x", 1}}},
        {"wide", "日", {{"日", 2}}},
        {"skin-tone modifier", "👍🏻", {{"👍🏻", 2}}},
        {"emoji presentation selector", "☀\uFE0F", {{"☀\uFE0F", 2}}},
        {"zero-width joiner sequence", "👨\u200D👩", {{"👨\u200D👩", 2}}},
        {"zero-width character first", "\u0301a", {{"\u0301", 0}, {"a", 1}}},
        {"control characters stand alone", "\x1b\u0301", {{"\uFFFD", 1}, {"\u0301", 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(glyphs(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
