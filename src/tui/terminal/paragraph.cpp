#include "tui/terminal/paragraph.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"
#include "tui/terminal/glyph.h"

namespace tavrin_workflow::tui::terminal {
namespace {

struct StyledGlyph {
    Glyph glyph;
    Style style;
};

using Row = std::vector<StyledGlyph>;

std::uint32_t width_of(const Row& row) {
    std::uint32_t width = 0;
    for (const StyledGlyph& g : row) width += g.glyph.width;
    return width;
}

bool is_space(const Glyph& glyph) {
    const char32_t c = text::decode(glyph.symbol).code_point;
    // No-break spaces hold their neighbours together.
    return c != 0xA0 && c != 0x2007 && c != 0x202F && text::is_white_space(c);
}

Row styled_glyphs(const Line& line) {
    Row row;
    for (const Span& span : line.spans) {
        const Style style = line.style.patched(span.style);
        for (Glyph& glyph : glyphs(span.text)) {
            if (glyph.width == 0) {
                if (!row.empty()) row.back().glyph.symbol += glyph.symbol;
                continue;
            }
            row.push_back(StyledGlyph{std::move(glyph), style});
        }
    }
    return row;
}

Line to_line(const Row& row) {
    Line line;
    for (const StyledGlyph& g : row) {
        if (line.spans.empty() || line.spans.back().style != g.style) line.spans.push_back(Span{"", g.style});
        line.spans.back().text += g.glyph.symbol;
    }
    return line;
}

/// Word wrap of one line's glyphs (see `Wrap::words`).
class WordWrapper {
public:
    WordWrapper(std::uint32_t width, std::vector<Line>& out) : width_(width), out_(out) {}

    void wrap(const Row& glyphs) {
        Row word;
        for (const StyledGlyph& g : glyphs) {
            if (g.glyph.width > width_) continue;  // could never be shown
            if (is_space(g.glyph)) {
                if (!word.empty()) place(std::exchange(word, {}));
                space_.push_back(g);
            } else {
                word.push_back(g);
            }
        }
        if (!word.empty()) place(std::move(word));
        // Trailing white space, as far as it fits.
        for (const StyledGlyph& g : space_) {
            if (row_width_ + g.glyph.width > width_) break;
            append(g);
        }
        out_.push_back(to_line(row_));
    }

private:
    void place(const Row& word) {
        const std::uint32_t word_width = width_of(word);
        // What must fit after the white space: the whole word, or for a word
        // wider than a row (which then fills rows up to the edge) its first glyph.
        const std::uint32_t needed = word_width <= width_ ? word_width : word.front().glyph.width;
        if (!row_.empty() && row_width_ + width_of(space_) + needed > width_) {
            space_.clear();  // white space where a row breaks is not shown
            break_row();
        }
        // Indentation that leaves no room for the word gives way to it, from its start.
        const std::uint32_t room = width_ - row_width_ - needed;
        std::uint32_t indent = width_of(space_);
        auto kept = space_.begin();
        for (; indent > room; ++kept) indent -= kept->glyph.width;
        for (; kept != space_.end(); ++kept) append(*kept);
        space_.clear();
        for (const StyledGlyph& g : word) {
            if (row_width_ + g.glyph.width > width_) break_row();
            append(g);
        }
    }

    void append(const StyledGlyph& g) {
        row_.push_back(g);
        row_width_ += g.glyph.width;
    }
    void break_row() {
        out_.push_back(to_line(row_));
        row_.clear();
        row_width_ = 0;
    }

    std::uint32_t width_;
    std::vector<Line>& out_;
    Row row_;
    std::uint32_t row_width_ = 0;
    Row space_;
};

}  // namespace

std::vector<Line> display_rows(const Paragraph& paragraph, std::uint16_t width, std::size_t limit) {
    std::vector<Line> rows;
    for (const Line& source : paragraph.lines) {
        if (rows.size() >= limit) break;
        const Line line = without_line_breaks(source);
        if (paragraph.wrap == Wrap::none) {
            rows.push_back(line);
        } else if (width > 0) {
            WordWrapper(width, rows).wrap(styled_glyphs(line));
        }
    }
    return rows;
}

void render(const Paragraph& paragraph, Rect area, Buffer& buffer) {
    area = area.intersection(buffer.area);
    if (area.empty()) return;
    // Rows below the area are never wrapped: a long document costs what it shows.
    const std::vector<Line> rows =
        display_rows(paragraph, area.width, std::size_t{paragraph.scroll} + area.height);
    std::uint16_t y = area.top();
    for (std::size_t i = paragraph.scroll; i < rows.size() && y < area.bottom(); ++i, ++y)
        buffer.set_line(area.left(), y, rows[i], area.width);
}

}  // namespace tavrin_workflow::tui::terminal
