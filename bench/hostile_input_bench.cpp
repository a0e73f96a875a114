// What hostile or outsized inputs cost: each case once ran in quadratic time
// or worse, and the tests now bound their work; these measure the time.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/yaml.h"
#include "tui/markdown.h"
#include "tui/terminal/glyph.h"
#include "tui/terminal/paragraph.h"

namespace {

using namespace tavrin_workflow;

/// Ten levels of ten-fold aliases, used until the text is 1 MiB: 10^10 nodes if expanded.
std::string alias_bomb() {
    // Level 0 holds ten plain scalars, and each later level names the one before it ten times, so
    // level 1 stands for 100 scalars and level 2 for 1,000.
    std::string text = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
    for (int level = 1; level < 10; ++level) {
        text += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
        // Only the first alias goes without a comma: level 1 becomes `l1: &l1 [*l0, *l0, ...]`.
        for (int k = 0; k < 10; ++k) text += (k ? ", *l" : "*l") + std::to_string(level - 1);
        text += "]\n";
    }
    // Each further alias adds five bytes, so the list ends with over 200,000 references to the
    // last level.
    text += "all: [*l9";
    while (text.size() < (1u << 20)) text += ", *l9";
    return text + "]\n";
}

void YamlAliasBomb(benchmark::State& bench) {
    const std::string text = alias_bomb();
    for (auto _ : bench) benchmark::DoNotOptimize(yaml::read(text));
}
BENCHMARK(YamlAliasBomb)->Unit(benchmark::kMillisecond);

void YamlDeepNesting(benchmark::State& bench) {
    // Every bracket is closed, so the 20,000 bytes are well formed and depth is the only thing
    // unusual about them.
    const std::string text = std::string(10'000, '[') + std::string(10'000, ']');
    for (auto _ : bench) benchmark::DoNotOptimize(yaml::read(text));
}
BENCHMARK(YamlDeepNesting)->Unit(benchmark::kMillisecond);

void GlyphsOfEndlessSequences(benchmark::State& bench) {
    std::string marks = "a";
    // A combining accent joins the character before it, so by the Unicode rules the `a` and its
    // 20,000 marks are a single cluster of 40,001 bytes.
    for (int i = 0; i < 20000; ++i) marks += "\u0301";
    std::string chain = "😀";
    // The zero-width joiner ties each emoji to the one before: 5,001 of them form one cluster,
    // this time through joining instead of marks.
    for (int i = 0; i < 5000; ++i) chain += "\u200D😀";
    for (auto _ : bench) {
        benchmark::DoNotOptimize(tui::terminal::glyphs(marks));
        benchmark::DoNotOptimize(tui::terminal::glyphs(chain));
    }
}
BENCHMARK(GlyphsOfEndlessSequences)->Unit(benchmark::kMillisecond);

void WrapLongWhiteSpaceRuns(benchmark::State& bench) {
    using namespace tui::terminal;
    const std::string spaces(100000, ' ');
    std::string ideographic;
    // The ideographic space takes three bytes in UTF-8, so this run is 300,000 bytes long where
    // the plain one is 100,000.
    for (int i = 0; i < 100000; ++i) ideographic += "\u3000";
    Paragraph paragraph;
    // The runs stand before a word in the first two lines, and between words and at the very end
    // in the third.
    for (const std::string& line : {spaces + "word", ideographic + "word", "x" + spaces + "y" + spaces})
        paragraph.lines.push_back(Line{{Span{line, {}}}, {}});
    for (auto _ : bench) benchmark::DoNotOptimize(display_rows(paragraph, 10));
}
BENCHMARK(WrapLongWhiteSpaceRuns)->Unit(benchmark::kMillisecond);

void WrapTenMegabyteLine(benchmark::State& bench) {
    using namespace tui::terminal;
    // Five bytes a word reach 10 MiB exactly, after 2,097,152 words, all in one span of one line.
    std::string words;
    while (words.size() < 10 * 1024 * 1024) words += "word ";
    const Paragraph paragraph{{Line{{Span{words, {}}}, {}}}};
    for (auto _ : bench) benchmark::DoNotOptimize(display_rows(paragraph, 12, 28));
}
BENCHMARK(WrapTenMegabyteLine)->Unit(benchmark::kMillisecond);

void RenderTenMegabyteDocument(benchmark::State& bench) {
    const std::string section =
        "# Heading *one*\n\nA paragraph with **strong**, `code` and a [link](x.md).\nSecond line.\n\n"
        "- item one\n- item two\n  1. nested\n\n> quoted text\n\n```cpp\nint main() { return 0; }\n```\n\n"
        "<div>html</div>\n\n---\n\n";
    // Whole sections are added, so the text ends on a complete block and may run past 10 MiB by
    // less than one section.
    std::string document;
    while (document.size() < 10 * 1024 * 1024) document += section;
    for (auto _ : bench) benchmark::DoNotOptimize(tui::render_markdown(document, 60));
}
BENCHMARK(RenderTenMegabyteDocument)->Unit(benchmark::kMillisecond);

}  // namespace
