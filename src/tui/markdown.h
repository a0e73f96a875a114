#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/terminal/text.h"

/// The preview's Markdown renderer: CommonMark text to styled terminal lines.
namespace tavrin_workflow::tui {

/// The walk over one document's parser events: the lines built so far, the
/// line under construction and the open block and inline structures.
struct MarkdownRenderer {
    std::vector<terminal::Line> lines;
    std::vector<terminal::Span> current;
    /// One entry per open list, innermost last: the next item's number of an
    /// ordered list, none for a bullet list.
    std::vector<std::optional<std::uint64_t>> list_stack;
    /// The marker of the item just started, placed before its first spans.
    std::optional<std::string> pending_marker;
    /// The open fenced block's info string; none when empty, indented or outside code.
    std::optional<std::string> code_language;
    std::size_t quote_depth = 0;
    std::size_t width = 8;
    std::size_t strong_depth = 0;
    std::size_t emphasis_depth = 0;
    /// Kept for parsers that report struck text; plain CommonMark never opens one.
    std::size_t strikethrough_depth = 0;
    bool in_code_block = false;
    /// 1 to 6 inside a heading, 0 elsewhere.
    std::uint8_t heading_level = 0;
    /// Rows the caller shows: once more lines than this are made, the rest
    /// of the document is not rendered.
    std::size_t row_limit = SIZE_MAX;
    /// Quote marks that lines may still be given. Each lazily continued line
    /// of a deep quote repeats all of its marks, so without a bound a short
    /// document could fill any memory; once the marks already given fill
    /// the rows a caller shows, later lines get fewer.
    std::size_t quote_marks_left = SIZE_MAX;

    /// Appends `spans` to `current`, first putting the quote marks and the
    /// pending list marker in front when `current` is empty.
    void push_spans(std::vector<terminal::Span> spans);
    /// `push_spans` of one span, without a list to carry it.
    void push_span(terminal::Span span);

    /// Moves `current` into `lines` as one line in the heading level's
    /// style; nothing when `current` is empty.
    void push_current_line();
};

/// The styled lines that show `text` (any bytes, front matter included) in
/// a pane `width` columns wide (less than 8 counts as 8). Always at least
/// one line.
///
/// With `row_limit`, only what the first `row_limit` rows show is rendered,
/// for a paragraph that word-wraps the lines at `width` columns or fewer:
/// those rows are the same as the whole document's, and the lines below
/// them are left out.
[[nodiscard]] std::vector<terminal::Line> render_markdown(std::string_view text, std::uint16_t width,
                                                          std::size_t row_limit = SIZE_MAX);

}  // namespace tavrin_workflow::tui
