/*
 * Checks how Markdown text becomes styled terminal lines, both as a whole document and under a
 * limit on rows. Most tests go through render, which calls render_markdown and turns each line
 * into compact text with describe, so tables of cases can state styles and text together. The row
 * limit tests work on the Line values instead: they wrap them into display rows and compare those
 * with the rows of the unlimited result, or bound the lines and bytes made. One test drives
 * MarkdownRenderer directly, to pin down how quote marks and list markers are joined to a line.
 */
#include "tui/markdown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "tui/terminal/paragraph.h"

namespace tavrin_workflow::tui {
namespace {

using namespace std::string_literals;
using terminal::Color;
using terminal::Line;
using terminal::Modifiers;
using terminal::Span;
using terminal::Style;
using terminal::style;

// Lines are compared as text: each run of equally styled spans is written
// "[name:text]" (plain text bare), and a line style other than the empty one
// leads as "name|". Merging runs keeps the expectations independent of how
// the parser happens to cut its text events.
std::string style_name(const Style& s) {
    // The whole style has to match, so foreground, background and modifiers all count: yellow on
    // dark gray is "inline", and the same with bold is "frame".
    const std::vector<std::pair<Style, std::string>> names = {
        {style(Color::Cyan, std::nullopt, Modifiers::BOLD), "marker"},
        {style(Color::Yellow, Color::DarkGray, Modifiers::BOLD), "frame"},
        {style(Color::Green, Color::DarkGray), "code"},
        {style(Color::Yellow, Color::DarkGray), "inline"},
        {style(Color::DarkGray), "gray"},
        {style(std::nullopt, std::nullopt, Modifiers::BOLD), "bold"},
        {style(std::nullopt, std::nullopt, Modifiers::ITALIC), "italic"},
        {style(std::nullopt, std::nullopt, Modifiers::BOLD | Modifiers::ITALIC), "bold-italic"},
        {style(Color::Cyan, std::nullopt, Modifiers::BOLD | Modifiers::UNDERLINED), "h1"},
        {style(Color::White, std::nullopt, Modifiers::BOLD), "h3"},
    };
    for (const auto& [known, name] : names) {
        if (known == s) return name;
    }
    // An unlisted style is spelled out by its numbers, with "-" for an unset colour, so that a
    // failed comparison shows what was really produced.
    return "fg=" + (s.fg ? std::to_string(static_cast<int>(*s.fg)) : "-"s) +
           ",bg=" + (s.bg ? std::to_string(static_cast<int>(*s.bg)) : "-"s) +
           ",mod=" + std::to_string(s.modifiers.bits);
}

std::string describe(const Line& line) {
    std::vector<Span> runs;
    for (const auto& span : line.spans) {
        // Only neighbours with equal style merge. Spans "a" and "b" in the default style become
        // one run "ab", while a bold span between them would keep three runs.
        if (!runs.empty() && runs.back().style == span.style) {
            runs.back().text += span.text;
        } else {
            runs.push_back(span);
        }
    }
    std::string out;
    // This check has to come before the general one, because style_name would call the same cyan
    // bold style "marker".
    if (line.style == style(Color::Cyan, std::nullopt, Modifiers::BOLD)) {
        out = "h2|";  // the marker style as a line style only comes from level 2
    } else if (line.style != Style{}) {
        out = style_name(line.style) + "|";
    }
    for (const auto& run : runs) {
        out += run.style == Style{} ? run.text : "[" + style_name(run.style) + ":" + run.text + "]";
    }
    return out;
}

// No row limit is passed here, so the tests that use this helper see the lines of the whole
// document.
std::vector<std::string> render(std::string_view markdown, std::uint16_t width = 40) {
    std::vector<std::string> out;
    for (const auto& line : render_markdown(markdown, width)) out.push_back(describe(line));
    return out;
}

struct Case {
    std::string name;
    std::string markdown;
    std::uint16_t width;
    std::vector<std::string> expected;
};

void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        // The trace adds the case name to a failure. The check is an EXPECT, so the remaining
        // cases still run after one fails.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(c.markdown, c.width), c.expected);
    }
}

// The rule has a fixed length here and stops short of the 40 columns that its cases use.
const std::string RULE = "[gray:────────────────────────]";

// A blank line is put between blocks only when another block follows, so trailing blank lines
// vanish and an empty document still gives one empty line. Two cases get no separator: text after
// a thematic break, and text after a line that holds only a zero-width space. Soft and hard breaks
// both start a new line.
TEST(MarkdownBlocks, BlankLinesSeparateBlocksButNeverEndTheDocument) {
    check({
        {"empty text", "", 40, {""}},
        {"blank lines only", "\n\n   \n\t\n", 40, {""}},
        {"one paragraph", "Just text.\n\n\n", 40, {"Just text."}},
        {"heading then paragraph", "# Title\n\nText", 40, {"h1|Title", "", "Text"}},
        {"closing hashes are not shown", "## Plan ##\nBody", 40, {"h2|Plan", "", "Body"}},
        {"two paragraphs", "one\n\ntwo\n", 40, {"one", "", "two"}},
        {"soft break", "one\ntwo", 40, {"one", "two"}},
        {"hard break by blanks", "one  \ntwo", 40, {"one", "two"}},
        {"hard break by backslash", "one\\\ntwo", 40, {"one", "two"}},
        {"thematic break between paragraphs", "one\n\n***\n\ntwo", 40, {"one", "", RULE, "two"}},
        {"thematic break first", "---\n\ntext", 40, {RULE, "text"}},
        {"no blank line after a line that shows nothing", "\u200B\n\nnext", 40, {"\u200B", "next"}},
        {"entities and escapes decoded", "&amp; \\*not em\\* &copy;", 40, {"& *not em* \u00A9"}},
    });
}

// The heading style belongs to the line and inline styles to its spans, so "# a *b*" keeps an
// italic span inside an h1 line. Levels 4 to 6 share plain bold. A heading of two lines styles
// both, but the blank line after it stays unstyled.
TEST(MarkdownBlocks, HeadingLevelsStyleTheirLines) {
    check({
        {"level 1", "# a", 40, {"h1|a"}},
        {"level 2", "## a", 40, {"h2|a"}},
        {"level 3", "### a", 40, {"h3|a"}},
        {"level 4", "#### a", 40, {"bold|a"}},
        {"level 5", "##### a", 40, {"bold|a"}},
        {"level 6", "###### a", 40, {"bold|a"}},
        {"setext level 1", "a\n===", 40, {"h1|a"}},
        {"every line of a multi-line heading", "a\nb\n---\nc", 40, {"h2|a", "h2|b", "", "c"}},
        {"inline styles inside a heading", "# a *b*", 40, {"h1|a [italic:b]"}},
        {"blank line after heading is not styled", "# a\n\n# b", 40, {"h1|a", "", "h1|b"}},
    });
}

// There is no special front matter block. The opening "---" reads as a thematic break, and the
// closing "---" underlines the lines above it, which makes them a setext heading of level 2.
TEST(MarkdownBlocks, FrontMatterShowsAsBreakAndLevelTwoHeading) {
    check({
        {"front matter then body", "---\nstatus: open\nprs: []\n---\n\nBody text", 40,
         {RULE, "h2|status: open", "h2|prs: []", "", "Body text"}},
        {"front matter alone", "---\nkey: value\n---\n", 40, {RULE, "h2|key: value"}},
    });
}

// Nested styles add up, so emphasis inside strong is bold-italic and the outer bold returns after
// it. Inline code drops the surrounding emphasis for its own style. Link targets and titles are
// not shown, and strikethrough and tables stay as typed because they are not parsed.
TEST(MarkdownInline, StylesFollowEmphasisAndStrongNesting) {
    check({
        {"emphasis and strong", "plain *em* and **strong**", 40, {"plain [italic:em] and [bold:strong]"}},
        {"nested", "**bold *both* bold**", 40, {"[bold:bold ][bold-italic:both][bold: bold]"}},
        {"triple", "***both***", 40, {"[bold-italic:both]"}},
        {"inline code ignores emphasis", "*a `b` c*", 40, {"[italic:a ][inline:b][italic: c]"}},
        {"link shows its text only", "see [docs](guide.md \"Guide\")", 40, {"see docs"}},
        {"image shows its description", "![a *diagram*](pic.png)", 40, {"a [italic:diagram]"}},
        {"autolink shows the address", "<https://example.com/x>", 40, {"https://example.com/x"}},
        {"inline html", "a <b>x</b> c", 40, {"a [gray:<b>]x[gray:</b>] c"}},
        {"strikethrough is plain text", "~~struck~~", 40, {"~~struck~~"}},
        {"pipe table is plain text", "| a | b |\n|---|---|\n| 1 | 2 |", 40,
         {"| a | b |", "|---|---|", "| 1 | 2 |"}},
    });
}

// Only the first number of an ordered list counts: "0. a" and "0. b" show as 0 and 1. An inner
// list leaves the outer count alone, so the item after it is 2. Items are not separated by blank
// lines, even in a loose list, except after an inner block. Quote marks come before the item
// marker even when the quote is inside the item.
TEST(MarkdownLists, MarkersPrefixTheFirstLineOfEachItem) {
    check({
        {"bullet list", "- a\n- b", 40, {"[marker:• ]a", "[marker:• ]b"}},
        {"ordered from 3", "3. a\n4. b", 40, {"[marker:3. ]a", "[marker:4. ]b"}},
        {"ordered from 0", "0. a\n0. b", 40, {"[marker:0. ]a", "[marker:1. ]b"}},
        {"nested bullets", "- a\n  - b\n- c", 40, {"[marker:• ]a", "[marker:• ]b", "", "[marker:• ]c"}},
        {"outer numbering resumes after an inner list", "1. a\n   - x\n1. b", 40,
         {"[marker:1. ]a", "[marker:• ]x", "", "[marker:2. ]b"}},
        {"loose list", "- a\n\n- b\n\n- c", 40, {"[marker:• ]a", "[marker:• ]b", "[marker:• ]c"}},
        {"continuation lines carry no marker", "- a\n  b\n\n  c\n- d", 40,
         {"[marker:• ]a", "b", "c", "[marker:• ]d"}},
        {"list then paragraph", "- a\n\nafter", 40, {"[marker:• ]a", "", "after"}},
        {"heading in an item", "- # T\n- b", 40, {"h1|[marker:• ]T", "", "[marker:• ]b"}},
        {"quote in an item", "- > q\n- b", 40, {"[marker:> • ]q", "", "[marker:• ]b"}},
        {"task item is plain text", "- [ ] write docs", 40, {"[marker:• ][ ] write docs"}},
        {"empty item's marker waits for the next text", "-\n\ntext", 40, {"", "[marker:• ]text"}},
    });
}

// The marks are repeated on each text line of the quote, one "> " per open level. The blank line
// between two quoted paragraphs carries none.
TEST(MarkdownQuotes, EachOpenQuoteAddsAMark) {
    check({
        {"two paragraphs", "> first\n>\n> second", 40, {"[marker:> ]first", "", "[marker:> ]second"}},
        {"nested", "> > deep\n> > two", 40, {"[marker:> > ]deep", "[marker:> > ]two"}},
        {"quote then paragraph", "> q\n\nafter", 40, {"[marker:> ]q", "", "after"}},
        {"list in a quote", "> - a\n> - b", 40, {"[marker:> • ]a", "[marker:> • ]b"}},
        {"heading in a quote", "> # T", 40, {"h1|[marker:> ]T"}},
    });
}

// Code is padded to the width less four columns, for a border and a space on each side. At width
// 20 that is 16, so the 12 characters of "a: [1, 2, 3]" get 4 spaces of padding. Dashes fill the
// header up to the width, but a long language name is not cut: it makes the header wider than the
// rows under it.
TEST(MarkdownCode, BlocksAreFramedToTheWidth) {
    check({
        {"language, width 20", "```yaml\na: [1, 2, 3]\n```\n", 20,
         {"[frame:┌ code: yaml ──────┐]", "[code:│ a: [1, 2, 3]     │]", "[frame:└──────────────────┘]"}},
        {"blank line before what follows", "```yaml\na: [1, 2, 3]\n```\nafter", 20,
         {"[frame:┌ code: yaml ──────┐]", "[code:│ a: [1, 2, 3]     │]", "[frame:└──────────────────┘]", "",
          "after"}},
        {"info string with a space", "``` yaml strict\nx\n```", 24,
         {"[frame:┌ code: yaml strict ───┐]", "[code:│ x                    │]", "[frame:└──────────────────────┘]"}},
        {"language wider than the width", "```a-very-long-language\nx\n```", 8,
         {"[frame:┌ code: a-very-long-language ┐]", "[code:│ x    │]", "[frame:└──────┘]"}},
        {"no language", "```\nx\n```", 12, {"[frame:┌ code ────┐]", "[code:│ x        │]", "[frame:└──────────┘]"}},
        {"indented block has no language", "    x\n", 12,
         {"[frame:┌ code ────┐]", "[code:│ x        │]", "[frame:└──────────┘]"}},
        {"empty block", "```\n```", 8, {"[frame:┌ code ┐]", "[frame:└──────┘]"}},
        {"empty code line", "```\n\n```", 8, {"[frame:┌ code ┐]", "[code:│      │]", "[frame:└──────┘]"}},
        {"code is not parsed", "```\n# *x*\n```", 10, {"[frame:┌ code ──┐]", "[code:│ # *x*  │]", "[frame:└────────┘]"}},
        {"paragraph then code", "text\n```\nx\n```", 8,
         {"text", "", "[frame:┌ code ┐]", "[code:│ x    │]", "[frame:└──────┘]"}},
    });
}

// The inner width is the width less 4. At width 8, ten letters split into 4, 4 and 2. At width 10
// the inner 6 columns hold three characters of two columns each, so seven of them split into 3, 3
// and 1. A line of exactly the inner width does not produce an extra empty chunk.
TEST(MarkdownCode, LongLinesAreCutIntoChunksOfTheInnerWidth) {
    check({
        {"ten ASCII characters at width 8", "```\nabcdefghij\n```", 8,
         {"[frame:┌ code ┐]", "[code:│ abcd │]", "[code:│ efgh │]", "[code:│ ij   │]", "[frame:└──────┘]"}},
        {"seven wide characters at width 10", "```\n日本語日本語日\n```", 10,
         {"[frame:┌ code ──┐]", "[code:│ 日本語 │]", "[code:│ 日本語 │]", "[code:│ 日     │]", "[frame:└────────┘]"}},
        // A combining mark takes a column when chunking but none when padding.
        {"zero-width characters count one", "```\na\u0301b\u0301c\n```", 8,
         {"[frame:┌ code ┐]", "[code:│ a\u0301b\u0301   │]", "[code:│ c    │]", "[frame:└──────┘]"}},
        {"exactly the inner width", "```\nabcd\nefg\n```", 8,
         {"[frame:┌ code ┐]", "[code:│ abcd │]", "[code:│ efg  │]", "[frame:└──────┘]"}},
    });
}

// A frame neither shows nor uses up a waiting marker. In the second case the next item's marker
// replaces the one that waited, so only one bullet appears. In the third nothing replaces it, and
// it lands on the paragraph after the list.
TEST(MarkdownCode, FramesCarryNoQuoteMarksOrListMarkers) {
    check({
        {"in a quote", "> ```\n> x\n> ```\n> after", 8,
         {"[frame:┌ code ┐]", "[code:│ x    │]", "[frame:└──────┘]", "", "[marker:> ]after"}},
        {"first content of an item", "- ```\n  x\n  ```\n- b", 8,
         {"[frame:┌ code ┐]", "[code:│ x    │]", "[frame:└──────┘]", "", "[marker:• ]b"}},
        {"last item's marker shows on the next ordinary line", "- a\n- ```\n  x\n  ```\n\nafter", 8,
         {"[marker:• ]a", "[frame:┌ code ┐]", "[code:│ x    │]", "[frame:└──────┘]", "", "[marker:• ]after"}},
    });
}

// Eight columns leave four for code, so ten letters take three rows at each of these widths.
TEST(MarkdownWidth, WidthsBelowEightCountAsEight) {
    const std::string markdown = "```\nabcdefghij\n```";
    const std::vector<std::string> expected = {"[frame:┌ code ┐]", "[code:│ abcd │]", "[code:│ efgh │]",
                                               "[code:│ ij   │]", "[frame:└──────┘]"};
    for (std::uint16_t width : {0, 1, 5, 7, 8}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(render(markdown, width), expected);
    }
}

// An HTML block does not close its line: its text, newlines included, stays in one gray span and
// the following paragraph continues it without a blank line. The end of the quote does close it,
// so "after" stands apart.
TEST(MarkdownHtml, BlockLinesJoinTheNextParagraphsFirstLine) {
    check({
        {"html block then paragraph", "<div>\n<b>x</b>\n</div>\n\nText\nmore", 40,
         {"[gray:<div>\n<b>x</b>\n</div>\n]Text", "more"}},
        {"html block alone", "<!-- note -->\n", 40, {"[gray:<!-- note -->\n]"}},
        {"html block in a quote", "> <div>\n> </div>\n\nafter", 40, {"[marker:> ][gray:<div>\n</div>\n]", "", "after"}},
    });
}

// Sets the renderer's fields by hand, in place of parsing. Two open quotes and the marker "3. "
// give the prefix "> > 3. ", which goes before "a" only, because by the time "b" is pushed the
// line already has content.
TEST(MarkdownRendererState, PrefixGoesBeforeTheFirstSpansOfALine) {
    MarkdownRenderer r;
    r.quote_depth = 2;
    r.pending_marker = "3. ";
    r.push_spans({Span{"a", Style{}}});
    r.push_spans({Span{"b", Style{}}});
    EXPECT_FALSE(r.pending_marker.has_value());
    // Set after the spans were pushed, yet the line still comes out as h3: the line style is
    // chosen when the line is closed.
    r.heading_level = 3;
    r.push_current_line();
    r.push_current_line();  // nothing left to close
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(describe(r.lines[0]), "h3|[marker:> > 3. ]ab");
    EXPECT_TRUE(r.current.empty());

    // The marker is used up even when no prefix results from it.
    MarkdownRenderer bare;
    bare.pending_marker = "";
    bare.push_spans({Span{"x", Style{}}});
    EXPECT_FALSE(bare.pending_marker.has_value());
    // With no open quote and an empty marker the prefix is empty, and no empty span is added for
    // it.
    EXPECT_EQ(bare.current, (std::vector<Span>{Span{"x", Style{}}}));
}

TEST(MarkdownRobustness, AnyBytesRender) {
    std::string binary;
    // Four rounds of all 256 byte values put control bytes, line ends, Markdown punctuation and
    // invalid UTF-8 next to each other in one document of 1024 bytes.
    for (int round = 0; round < 4; ++round) {
        for (int byte = 0; byte < 256; ++byte) binary += static_cast<char>(byte);
    }
    // Widths below 8 count as 8, so 0 and 8 render alike; 60 and the widest
    // differ only in how wide code frames are.
    for (std::uint16_t width : {0, 8, 60, 65535}) {
        SCOPED_TRACE(width);
        // The s suffix keeps the embedded zero bytes, which a plain C string would end at. Each
        // zero byte shows as one replacement character.
        EXPECT_EQ(render("a\0b\n\0"s, width), (std::vector<std::string>{"a\uFFFDb", "\uFFFD"}));
        // Only one of the two opening stars finds a partner, so the other stays as text. The
        // unmatched brackets, backticks and tildes stay as well.
        EXPECT_EQ(render("**a* ]) </div> ``` ~~", width),
                  std::vector<std::string>{"*[italic:a] ]) [gray:</div>] ``` ~~"});
        // Every span is valid text, whatever the bytes were.
        for (const Line& line : render_markdown(binary, width)) {
            for (const Span& span : line.spans) EXPECT_TRUE(text::is_valid_utf8(span.text)) << span.text;
        }
    }
    // An unclosed fence runs to the end of the document.
    EXPECT_EQ(render("```\n> *a **b [c](\n<div\n- ", 20),
              (std::vector<std::string>{"[frame:┌ code ────────────┐]", "[code:│ > *a **b [c](    │]",
                                        "[code:│ <div             │]", "[code:│ -                │]",
                                        "[frame:└──────────────────┘]"}));
    // Each invalid byte gets its own replacement character; the two are not merged into one.
    EXPECT_EQ(render("a\xFF\xC0 b"), std::vector<std::string>{"a\uFFFD\uFFFD b"});
    // The replacement character fills one column, so three spaces complete the four inner columns
    // of width 8.
    EXPECT_EQ(render("```\n\xFF\n```", 8), (std::vector<std::string>{"[frame:┌ code ┐]", "[code:│ \uFFFD    │]",
                                                                        "[frame:└──────┘]"}));
}

// Ten thousand levels or unmatched openers must neither exhaust the stack nor lose text. Stars and
// brackets without a partner come back exactly as typed.
TEST(MarkdownRobustness, DeepNestingRendersWhatItHolds) {
    std::string lists;
    for (int i = 0; i < 10000; ++i) lists += "- ";
    // The innermost item's marker replaces every one before it.
    EXPECT_EQ(render(lists + "deep", 60), std::vector<std::string>{"[marker:• ]deep"});
    EXPECT_EQ(render(std::string(10000, '*') + "x", 60), std::vector<std::string>{std::string(10000, '*') + "x"});
    EXPECT_EQ(render(std::string(10000, '[') + "x", 60), std::vector<std::string>{std::string(10000, '[') + "x"});
    std::string marks;
    // The source writes its quote signs without spaces, while the output puts a space after each
    // mark, so the expected prefix is twice as long as the input's run of signs.
    for (int i = 0; i < 10000; ++i) marks += "> ";
    EXPECT_EQ(render(std::string(10000, '>') + " deep", 60), std::vector<std::string>{"[marker:" + marks + "]deep"});
}

/// The first `count` rows that a paragraph wrapping `lines` at `wrap` columns shows.
std::vector<Line> first_rows(std::vector<Line> lines, std::uint16_t wrap, std::size_t count) {
    const terminal::Paragraph paragraph{.lines = std::move(lines), .wrap = terminal::Wrap::Words, .scroll = 0};
    std::vector<Line> rows = terminal::display_rows(paragraph, wrap);
    // Only ever shortens. An unconditional resize would fill a short result with empty rows, and a
    // missing row could then compare equal to an empty one.
    if (rows.size() > count) rows.resize(count);
    return rows;
}

// Counts the text of the spans in bytes, not columns, to measure how much output was built. A box
// character therefore adds three.
std::size_t bytes_of(const std::vector<Line>& lines) {
    std::size_t bytes = 0;
    for (const Line& line : lines)
        for (const Span& span : line.spans) bytes += span.text.size();
    return bytes;
}

// A limit may leave extra lines at the end, so both results are wrapped and cut to the same number
// of rows before they are compared. Each document is tried at three widths and six limits, and
// wrapped at both its own width and 5 columns, where one line can take several rows.
TEST(MarkdownRowLimit, TheRowsShownAreThoseOfTheWholeDocument) {
    std::string lazy_quote = std::string(40, '>') + " deep";
    for (int i = 0; i < 30; ++i) lazy_quote += "\nline " + std::to_string(i);
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"blocks", "# Title\n\nFirst paragraph\nwith a soft break.\n\n- a\n- b\n  - c\n\n> quoted\n>\n> twice\n\n"
                   "```yaml\nkey: value\nother: a much longer line of code\n```\n\n---\n\nlast"},
        {"blank lines between short lines", "a\n\nb\n\nc\n\nd\n\ne\n\nf\n\n"},
        {"a deep quote continued lazily", lazy_quote},
        {"quotes of several depths", "> a\n>> b\n>>> c\n\n> d\n\n>>>> e\nf\ng"},
        {"a marker waiting after code", "- ```\n  x\n  ```\n\nafter"},
        {"empty", ""},
    };
    for (const auto& [name, markdown] : documents) {
        for (std::uint16_t width : {8, 20, 60}) {
            const std::vector<Line> whole = render_markdown(markdown, width);
            for (std::size_t limit : {0, 1, 2, 3, 7, 28}) {
                // A pane narrower than 8 columns wraps narrower than the lines were made for.
                for (std::uint16_t wrap : {width, std::uint16_t{5}}) {
                    SCOPED_TRACE(name + " at width " + std::to_string(width) + ", wrapped at " +
                                 std::to_string(wrap) + ", " + std::to_string(limit) + " rows");
                    const std::vector<Line> limited = render_markdown(markdown, width, limit);
                    // Even a limit of zero rows yields a line. The comparison below would not
                    // notice an empty result there, since both sides are cut to nothing.
                    EXPECT_FALSE(limited.empty());
                    EXPECT_EQ(first_rows(limited, wrap, limit), first_rows(whole, wrap, limit));
                }
            }
        }
    }
}

TEST(MarkdownRowLimit, DeepQuotesSpendMarksOnlyOnTheRowsShown) {
    // Every lazily continued line repeats all the quote marks: rendered whole,
    // this 300 KB document would come to twenty gigabytes.
    std::string markdown = std::string(100000, '>') + " a";
    for (int i = 0; i < 100000; ++i) markdown += "\nx";
    const std::vector<Line> lines = render_markdown(markdown, 60, 28);
    // The shown rows need about 28 times 60 bytes, so this bound leaves ample room but is far
    // below even one complete prefix of 200,000 bytes.
    EXPECT_LT(bytes_of(lines), 64u * 1024);
    const std::vector<Line> rows = first_rows(lines, 60, 28);
    ASSERT_EQ(rows.size(), 28u);
    // One sign and 29 more with a space before each make 59 columns. The space after the thirtieth
    // mark falls at the wrap and is dropped. The 28 rows use 840 of the 100,000 marks, so the text
    // "a" is never reached.
    std::string marks = ">";
    for (int i = 1; i < 30; ++i) marks += " >";
    for (const Line& row : rows) {
        std::string text;
        for (const Span& span : row.spans) text += span.text;
        EXPECT_EQ(text, marks);
    }
}

TEST(MarkdownRowLimit, ALongDocumentStopsBelowTheRowsShown) {
    // The three documents exceed the limit in different ways: too many blocks, too many lines in
    // one block, and a single line that is cut into too many chunks. Each has to stop early by
    // itself.
    std::string blocks;
    for (int i = 0; i < 100000; ++i) blocks += "```\n```\n";
    const std::string long_line(1024 * 1024, 'c');
    const std::vector<std::pair<std::string, std::string>> documents = {
        {"many blocks", blocks},
        {"a block of many lines", "```\n" + std::string(1000000, '\n') + "```\n"},
        {"a block of one long line", "```\n" + long_line + "\n```\n"},
    };
    // A few lines past the rows shown may be made (a block's footer), not more.
    constexpr std::size_t most_lines = 28 + 3;
    for (const auto& [name, markdown] : documents) {
        const std::vector<Line> lines = render_markdown(markdown, 60, 28);
        EXPECT_LE(lines.size(), most_lines) << name;
        EXPECT_LT(bytes_of(lines), most_lines * 60 * 3) << name;  // box characters take three bytes
    }
}

TEST(MarkdownRobustness, LargeDocumentsRender) {
    // The section ends with a thematic break, which adds no blank line after itself, and leaves no
    // list marker waiting. Copies placed one after another therefore render to exact repeats of
    // the same lines.
    const std::string section =
        "# Heading *one*\n\nA paragraph with **strong**, `code` and a [link](x.md).\nSecond line.\n\n"
        "- item one\n- item two\n  1. nested\n\n> quoted text\n\n```cpp\nint main() { return 0; }\n```\n\n"
        "<div>html</div>\n\n---\n\n";
    const std::vector<std::string> section_lines = render(section, 60);
    // More sections than a 16-bit count holds lines of.
    constexpr std::size_t sections = 5000;
    std::string document;
    for (std::size_t i = 0; i < sections; ++i) document += section;
    const std::vector<std::string> lines = render(document, 60);
    // With 5000 copies, 14 lines per section are enough to pass 65536. This assertion makes sure
    // that the section stays long enough for the test to mean anything.
    ASSERT_GT(sections * section_lines.size(), 65536u);
    ASSERT_EQ(lines.size(), sections * section_lines.size());
    // Comparing the first and the last copy shows that nothing drifted in between. The size
    // assertion above has to hold first, or these offsets could lie outside the lines.
    for (std::size_t at : {std::size_t{0}, lines.size() - section_lines.size()}) {
        EXPECT_EQ(std::vector(lines.begin() + static_cast<std::ptrdiff_t>(at),
                              lines.begin() + static_cast<std::ptrdiff_t>(at + section_lines.size())),
                  section_lines)
            << at;
    }

    // A line wider than a 16-bit count of columns.
    const std::string long_line(70001, 'w');
    // Paragraph text is not wrapped at this stage, so the line comes back whole although the width
    // is 60.
    EXPECT_EQ(render(long_line, 60), std::vector<std::string>{long_line});
    const std::vector<Line> code = render_markdown("```\n" + long_line + "\n```\n", 60);
    // Header, 56 columns of code per line, footer.
    ASSERT_EQ(code.size(), 2 + (long_line.size() + 55) / 56);
    EXPECT_EQ(code[1].spans.front().text, "│ " + std::string(56, 'w') + " │");
    // The second line from the end is the last code line, just above the footer. It holds the
    // single character left over and 55 spaces of padding.
    EXPECT_EQ(code[code.size() - 2].spans.front().text, "│ w" + std::string(55, ' ') + " │");
}

}  // namespace
}  // namespace tavrin_workflow::tui
