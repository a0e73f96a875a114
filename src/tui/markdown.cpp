#include "tui/markdown.h"

#include <cmark.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/text.h"

namespace tavrin_workflow::tui {

namespace {

using terminal::Color;
using terminal::Line;
using terminal::Modifiers;
using terminal::Span;
using terminal::Style;
using terminal::style;

constexpr Style PREFIX_STYLE = style(Color::Cyan, std::nullopt, Modifiers::BOLD);
constexpr Style CODE_FRAME_STYLE = style(Color::Yellow, Color::DarkGray, Modifiers::BOLD);
constexpr Style CODE_LINE_STYLE = style(Color::Green, Color::DarkGray);
constexpr Style INLINE_CODE_STYLE = style(Color::Yellow, Color::DarkGray);
constexpr Style RAW_HTML_STYLE = style(Color::DarkGray);
constexpr Style THEMATIC_BREAK_STYLE = style(Color::DarkGray);

constexpr std::string_view QUOTE_MARK = "> ";
constexpr std::string_view BULLET_MARKER = "\u2022 ";
constexpr std::string_view THEMATIC_BREAK_TEXT = "────────────────────────";
constexpr std::string_view BOX_RULE = "─";

Style heading_line_style(std::uint8_t level) {
    switch (level) {
        case 0: return Style{};
        case 1: return style(Color::Cyan, std::nullopt, Modifiers::BOLD | Modifiers::UNDERLINED);
        case 2: return style(Color::Cyan, std::nullopt, Modifiers::BOLD);
        case 3: return style(Color::White, std::nullopt, Modifiers::BOLD);
        default: return style(std::nullopt, std::nullopt, Modifiers::BOLD);
    }
}

Style ordinary_text_style(const MarkdownRenderer& r) {
    std::uint8_t bits = 0;
    if (r.strong_depth > 0) bits |= Modifiers::BOLD;
    if (r.emphasis_depth > 0) bits |= Modifiers::ITALIC;
    if (r.strikethrough_depth > 0) bits |= Modifiers::CROSSED_OUT;
    return style(std::nullopt, std::nullopt, bits);
}

void decrement(std::size_t& depth) {
    if (depth > 0) --depth;
}

std::string repeated(std::string_view piece, std::size_t count) {
    std::string out(piece.size() * count, '\0');
    for (std::size_t at = 0; at < out.size(); at += piece.size()) piece.copy(out.data() + at, piece.size());
    return out;
}

/// A line that bypasses `push_spans`: no quote marks, no marker, no heading style.
void append_direct(MarkdownRenderer& r, std::string text, Style span_style) {
    r.lines.push_back(Line{{Span{std::move(text), span_style}}, Style{}});
}

/// Keeps one blank line between blocks, never two in a row and never after
/// a line that shows nothing.
void apply_blank_line_rule(MarkdownRenderer& r) {
    const auto shows = [](const Span& span) { return text::takes_columns(span.text); };
    if (r.lines.empty() || std::ranges::any_of(r.lines.back().spans, shows)) {
        r.lines.push_back(Line{});
    }
}

std::string next_item_marker(MarkdownRenderer& r) {
    if (r.list_stack.empty()) return {};
    auto& entry = r.list_stack.back();
    if (!entry) return std::string(BULLET_MARKER);
    std::string marker = std::to_string(*entry) + ". ";
    ++*entry;
    return marker;
}

void start_code_block(MarkdownRenderer& r, std::string_view info) {
    r.push_current_line();
    r.in_code_block = true;
    r.code_language = info.empty() ? std::nullopt : std::optional<std::string>(info);
    std::string header = r.code_language ? "┌ code: " + *r.code_language + " " : std::string("┌ code ");
    std::size_t used = text::display_width(header);
    if (r.width - 1 > used) header += repeated(BOX_RULE, r.width - 1 - used);
    header += "┐";
    append_direct(r, std::move(header), CODE_FRAME_STYLE);
}

void end_code_block(MarkdownRenderer& r) {
    r.push_current_line();
    append_direct(r, "└" + repeated(BOX_RULE, r.width - 2) + "┘", CODE_FRAME_STYLE);
    apply_blank_line_rule(r);
    r.in_code_block = false;
    r.code_language.reset();
}

/// Columns a character takes for chunking: anything the width tables call
/// zero-wide (or cannot decode) still takes a column, so a chunk always advances.
std::size_t chunk_columns(const text::Decoded& decoded) {
    if (!decoded.valid || decoded.code_point < 0xA0) return 1;
    std::size_t columns = text::char_width(decoded.code_point);
    return columns == 0 ? 1 : columns;
}

void push_code_chunk(MarkdownRenderer& r, std::string_view chunk, std::size_t limit) {
    std::size_t shown = text::display_width(chunk);
    std::string line = "│ ";
    line += chunk;
    if (shown < limit) line.append(limit - shown, ' ');
    line += " │";
    append_direct(r, std::move(line), CODE_LINE_STYLE);
}

/// Whether the lines made so far fill the rows the caller shows, so that
/// nothing after them needs rendering. Every line takes a row or more, and
/// lines are never changed once made; with one line after them (so that they
/// cannot end the document, whose trailing blank lines go) the first
/// `row_limit` lines are final and fill the rows shown.
bool rows_filled(const MarkdownRenderer& r) { return r.lines.size() > r.row_limit; }

void push_code_piece(MarkdownRenderer& r, std::string_view piece) {
    const std::size_t limit = r.width - 4;
    std::size_t chunk_start = 0;
    std::size_t chunk_columns_used = 0;
    std::size_t pos = 0;
    while (pos < piece.size()) {
        text::Decoded decoded = text::decode(piece.substr(pos));
        std::size_t columns = chunk_columns(decoded);
        if (pos > chunk_start && chunk_columns_used + columns > limit) {
            push_code_chunk(r, piece.substr(chunk_start, pos - chunk_start), limit);
            if (rows_filled(r)) return;
            chunk_start = pos;
            chunk_columns_used = 0;
        }
        chunk_columns_used += columns;
        pos += decoded.length;
    }
    push_code_chunk(r, piece.substr(chunk_start), limit);
}

void push_code_text(MarkdownRenderer& r, std::string_view code) {
    while (!code.empty() && !rows_filled(r)) {
        std::size_t end = code.find('\n');
        push_code_piece(r, code.substr(0, end));
        code.remove_prefix(end == std::string_view::npos ? code.size() : end + 1);
    }
}

void push_text(MarkdownRenderer& r, std::string_view value) {
    if (r.in_code_block) {
        push_code_text(r, value);
    } else if (!value.empty()) {
        r.push_span(Span{std::string(value), ordinary_text_style(r)});
    }
}

void push_raw_html(MarkdownRenderer& r, std::string_view html) {
    r.push_span(Span{std::string(html), RAW_HTML_STYLE});
}

/// Each line of an HTML block is one raw-HTML event, its line feed kept:
/// the preview drops line feeds inside spans, so the block and the next
/// paragraph's first line read as one line.
void push_html_block(MarkdownRenderer& r, std::string_view html) {
    while (!html.empty()) {
        std::size_t end = html.find('\n');
        std::size_t length = end == std::string_view::npos ? html.size() : end + 1;
        push_raw_html(r, html.substr(0, length));
        html.remove_prefix(length);
    }
}

void push_thematic_break(MarkdownRenderer& r) {
    r.push_current_line();
    append_direct(r, std::string(THEMATIC_BREAK_TEXT), THEMATIC_BREAK_STYLE);
}

std::string_view literal(cmark_node* node) {
    const char* value = cmark_node_get_literal(node);
    return value ? std::string_view(value) : std::string_view();
}

void enter_node(MarkdownRenderer& r, cmark_node* node) {
    switch (cmark_node_get_type(node)) {
        case CMARK_NODE_HEADING:
            r.push_current_line();
            r.heading_level = static_cast<std::uint8_t>(cmark_node_get_heading_level(node));
            break;
        case CMARK_NODE_BLOCK_QUOTE:
            r.push_current_line();
            ++r.quote_depth;
            break;
        case CMARK_NODE_CODE_BLOCK: {
            // A leaf for the parser: its start, its content and its end at once.
            const char* info = cmark_node_get_fence_info(node);
            start_code_block(r, info ? info : "");
            push_text(r, literal(node));
            end_code_block(r);
            break;
        }
        case CMARK_NODE_HTML_BLOCK: push_html_block(r, literal(node)); break;
        case CMARK_NODE_LIST:
            if (cmark_node_get_list_type(node) == CMARK_ORDERED_LIST) {
                r.list_stack.emplace_back(static_cast<std::uint64_t>(cmark_node_get_list_start(node)));
            } else {
                r.list_stack.emplace_back(std::nullopt);
            }
            break;
        case CMARK_NODE_ITEM:
            r.push_current_line();
            r.pending_marker = next_item_marker(r);
            break;
        case CMARK_NODE_EMPH: ++r.emphasis_depth; break;
        case CMARK_NODE_STRONG: ++r.strong_depth; break;
        case CMARK_NODE_TEXT: push_text(r, literal(node)); break;
        case CMARK_NODE_CODE: r.push_span(Span{std::string(literal(node)), INLINE_CODE_STYLE}); break;
        case CMARK_NODE_HTML_INLINE: push_raw_html(r, literal(node)); break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK: r.push_current_line(); break;
        case CMARK_NODE_THEMATIC_BREAK: push_thematic_break(r); break;
        default: break;
    }
}

void leave_node(MarkdownRenderer& r, cmark_node* node) {
    switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            r.push_current_line();
            if (r.list_stack.empty()) apply_blank_line_rule(r);
            break;
        case CMARK_NODE_HEADING:
            r.push_current_line();
            apply_blank_line_rule(r);
            r.heading_level = 0;
            break;
        case CMARK_NODE_BLOCK_QUOTE:
            r.push_current_line();
            apply_blank_line_rule(r);
            decrement(r.quote_depth);
            break;
        case CMARK_NODE_LIST:
            r.push_current_line();
            apply_blank_line_rule(r);
            if (!r.list_stack.empty()) r.list_stack.pop_back();
            break;
        case CMARK_NODE_ITEM: r.push_current_line(); break;
        case CMARK_NODE_EMPH: decrement(r.emphasis_depth); break;
        case CMARK_NODE_STRONG: decrement(r.strong_depth); break;
        default: break;
    }
}

struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
    void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

}  // namespace

namespace {

/// A line begins with one quote mark per open quote and the pending item marker.
void begin_line(MarkdownRenderer& r) {
    if (!r.current.empty()) return;
    const std::size_t marks = std::min(r.quote_depth, r.quote_marks_left);
    r.quote_marks_left -= marks;
    std::string prefix = repeated(QUOTE_MARK, marks);
    if (auto marker = std::exchange(r.pending_marker, std::nullopt)) prefix += *marker;
    if (!prefix.empty()) r.current.push_back(Span{std::move(prefix), PREFIX_STYLE});
}

/// `a` × `b`, or SIZE_MAX when that does not fit.
std::size_t saturating_product(std::size_t a, std::size_t b) {
    return a != 0 && b > SIZE_MAX / a ? SIZE_MAX : a * b;
}

}  // namespace

void MarkdownRenderer::push_spans(std::vector<terminal::Span> spans) {
    begin_line(*this);
    for (auto& span : spans) current.push_back(std::move(span));
}

void MarkdownRenderer::push_span(terminal::Span span) {
    begin_line(*this);
    current.push_back(std::move(span));
}

void MarkdownRenderer::push_current_line() {
    if (current.empty()) return;
    lines.push_back(Line{std::exchange(current, {}), heading_line_style(heading_level)});
}

std::vector<terminal::Line> render_markdown(std::string_view text, std::uint16_t width, std::size_t row_limit) {
    MarkdownRenderer r;
    r.width = width < 8 ? 8 : width;
    // A mark and the blank after it take two columns, so a row holds at most
    // (width + 1) / 2 marks; marks enough for two rows more than the limit
    // leave every shown row as it would be without a bound.
    r.row_limit = row_limit;
    const std::size_t shown_rows = row_limit == SIZE_MAX ? SIZE_MAX : row_limit + 2;
    r.quote_marks_left = saturating_product(shown_rows, (r.width + 1) / 2);

    // Invalid UTF-8 becomes U+FFFD here, so every span is valid text.
    std::unique_ptr<cmark_node, NodeDeleter> document(
        cmark_parse_document(text.empty() ? "" : text.data(), text.size(), CMARK_OPT_DEFAULT | CMARK_OPT_VALIDATE_UTF8));
    if (document) {
        std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document.get()));
        for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
            cmark_node* node = cmark_iter_get_node(iter.get());
            if (event == CMARK_EVENT_ENTER) {
                enter_node(r, node);
            } else if (event == CMARK_EVENT_EXIT) {
                leave_node(r, node);
            }
            if (rows_filled(r)) break;
        }
    }

    r.push_current_line();
    while (!r.lines.empty() && r.lines.back().spans.empty()) r.lines.pop_back();
    if (r.lines.empty()) r.lines.push_back(Line{});
    return std::move(r.lines);
}

}  // namespace tavrin_workflow::tui
