/*
 * Keeps one markdown rendering with the text, width and row limit that produced it, and returns it
 * while all three stay equal.
 */
#include "tui/preview_cache.h"

#include <utility>

#include "tui/markdown.h"

namespace tavrin_workflow::tui {

bool PreviewCache::holds(std::string_view text, std::uint16_t width, std::size_t row_limit) const {
    // Before the first render `lines_` is empty, which no rendering is.
    return !lines_.empty() && width == width_ && row_limit == row_limit_ && text == text_;
}

const std::vector<terminal::Line>& PreviewCache::render(std::string text, std::uint16_t width,
                                                        std::size_t row_limit) {
    if (holds(text, width, row_limit)) return lines_;
    // Rendered before `text` is moved from; a throw here leaves the old lines with their old keys.
    lines_ = render_markdown(text, width, row_limit);
    text_ = std::move(text);
    width_ = width;
    row_limit_ = row_limit;
    ++renders_;
    return lines_;
}

}  // namespace tavrin_workflow::tui
