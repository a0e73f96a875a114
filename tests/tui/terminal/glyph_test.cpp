/*
 * Splits UTF-8 text into glyphs, the units that are drawn together, and checks the symbol and
 * column width of each. The first test covers how code points join or stay apart; the second feeds
 * very long joining sequences and checks that a single glyph stays small.
 */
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
    // Width belongs to the whole glyph: thumb and skin tone together take 2 columns, not 4. A mark
    // with nothing before it is a glyph of width 0. ESC is replaced by U+FFFD and does not take in
    // the mark after it.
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

TEST(TerminalGlyphs, EndlessSequencesStayBoundedAndLinear) {
    std::string marks = "a";
    for (int i = 0; i < 20000; ++i) marks += "\u0301";
    std::string chain = "😀";
    for (int i = 0; i < 5000; ++i) chain += "\u200D😀";
    const std::vector<Glyph> marked = glyphs(marks + "b");
    const std::vector<Glyph> chained = glyphs(chain);

    // One cell cannot show twenty thousand marks: the glyph keeps the first ones.
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].width, 1);
    EXPECT_TRUE(marked[0].symbol.starts_with("a\u0301\u0301"));
    EXPECT_LT(marked[0].symbol.size(), 100u);
    // The marks that did not fit are dropped rather than made into glyphs of their own, so "b"
    // comes directly second.
    EXPECT_EQ(marked[1], (Glyph{"b", 1}));
    // A joined chain may be cut into several glyphs; the number is left open, but each piece must
    // still be 2 columns wide and short.
    for (const Glyph& glyph : chained) {
        EXPECT_EQ(glyph.width, 2);
        EXPECT_LT(glyph.symbol.size(), 100u);
    }
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
