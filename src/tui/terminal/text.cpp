/*
 * Measures lines and either removes line breaks or splits text at them. In both cases a "\r"
 * belongs to a break only directly before "\n"; elsewhere it stays in the text.
 */
#include "tui/terminal/text.h"

#include "platform/text.h"

namespace tavrin_workflow::tui::terminal {

std::size_t Line::width() const {
    std::size_t total = 0;
    for (const Span& span : spans) total += text::display_width(span.text);
    return total;
}

Line without_line_breaks(Line line) {
    for (Span& span : line.spans) {
        std::string joined;
        joined.reserve(span.text.size());
        for (std::size_t at = 0; at < span.text.size(); ++at) {
            const char c = span.text[at];
            if (c == '\n') continue;
            // Only the "\r" is skipped here; the next pass drops the "\n".
            if (c == '\r' && at + 1 < span.text.size() && span.text[at + 1] == '\n') continue;
            joined += c;
        }
        span.text = std::move(joined);
    }
    return line;
}

std::vector<Line> split_lines(std::string_view text, Style style) {
    std::vector<Line> lines;
    while (true) {
        const std::size_t end = text.find('\n');
        // With no break left, `end` is `npos` and this takes the whole rest.
        std::string_view row = text.substr(0, end);
        if (end != std::string_view::npos && row.ends_with('\r')) row.remove_suffix(1);
        lines.push_back(Line{{Span{std::string(row), style}}, {}});
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
        // Tested after a row was added, so "a\n" gives one line while "a\n\nb" gives three.
        if (text.empty()) break;
    }
    return lines;
}

}  // namespace tavrin_workflow::tui::terminal
