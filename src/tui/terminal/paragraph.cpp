#include "tui/terminal/paragraph.h"

#include <algorithm>
#include <optional>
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

Line to_line(const Row& row) {
    Line line;
    for (const StyledGlyph& g : row) {
        if (line.spans.empty() || line.spans.back().style != g.style) line.spans.push_back(Span{"", g.style});
        line.spans.back().text += g.glyph.symbol;
    }
    return line;
}

/// Word wrap of one line (see `Wrap::Words`), glyph by glyph, until `limit`
/// rows are made: a long line costs only the rows it shows.
class WordWrapper {
public:
    WordWrapper(std::uint32_t width, std::size_t limit, std::vector<Line>& out)
        : width_(width), limit_(limit), out_(out) {}

    void wrap(const Line& line) {
        // Each glyph waits for the zero-width characters that may open the next span.
        std::optional<StyledGlyph> held;
        for (const Span& span : line.spans) {
            const Style style = line.style.patched(span.style);
            std::string_view text = span.text;
            while (std::optional<Glyph> glyph = take_glyph(text)) {
                if (glyph->width == 0) {
                    if (held) join_zero_width(held->glyph, *glyph);
                    continue;
                }
                if (held) take(*held);
                if (full()) return;
                held = StyledGlyph{std::move(*glyph), style};
            }
        }
        if (held) take(*held);
        if (full()) return;
        end_word();
        // Trailing white space, as far as it fits.
        for (const StyledGlyph& g : space_) {
            if (row_width_ + g.glyph.width > width_) break;
            append(g);
        }
        out_.push_back(to_line(row_));
    }

private:
    bool full() const { return out_.size() >= limit_; }

    void take(const StyledGlyph& g) {
        if (g.glyph.width > width_) return;  // could never be shown
        if (is_space(g.glyph)) {
            end_word();
            space_.push_back(g);
        } else if (long_word_) {
            flow(g);
        } else {
            word_.push_back(g);
            word_width_ += g.glyph.width;
            // A word wider than a row fills rows up to the edge, so it can go
            // out as it comes: what must fit after the white space is its first glyph.
            if (word_width_ > width_) {
                start_word(word_.front().glyph.width);
                for (const StyledGlyph& w : word_) flow(w);
                word_.clear();
                long_word_ = true;
            }
        }
    }

    void end_word() {
        if (!word_.empty()) {
            start_word(word_width_);
            for (const StyledGlyph& g : word_) flow(g);
        }
        word_.clear();
        word_width_ = 0;
        long_word_ = false;
    }

    /// Puts the white space before a word that needs `needed` columns of the row.
    void start_word(std::uint32_t needed) {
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
    }

    void flow(const StyledGlyph& g) {
        if (row_width_ + g.glyph.width > width_) break_row();
        append(g);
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
    std::size_t limit_;
    std::vector<Line>& out_;
    Row row_;
    std::uint32_t row_width_ = 0;
    Row space_;
    Row word_;
    std::uint32_t word_width_ = 0;
    bool long_word_ = false;
};

}  // namespace

void append_display_rows(std::span<const Line> lines, Wrap wrap, std::uint16_t width, std::size_t limit,
                         std::vector<Line>& rows) {
    for (const Line& source : lines) {
        if (rows.size() >= limit) break;
        const Line line = without_line_breaks(source);
        if (wrap == Wrap::None) {
            rows.push_back(line);
        } else if (width > 0) {
            WordWrapper(width, limit, rows).wrap(line);
        }
    }
}

std::vector<Line> display_rows(const Paragraph& paragraph, std::uint16_t width, std::size_t limit) {
    std::vector<Line> rows;
    append_display_rows(paragraph.lines, paragraph.wrap, width, limit, rows);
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
