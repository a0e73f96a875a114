#include "tui/preview_cache.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "tui/markdown.h"
#include "tui/terminal/paragraph.h"

namespace tavrin_workflow::tui {

namespace {

/// The rows a pane `height` rows high can ever show: the scroll stops at
/// the largest 16-bit value.
std::size_t deepest_row(std::uint16_t height) {
    return std::size_t{std::numeric_limits<std::uint16_t>::max()} + height;
}

}  // namespace

bool PreviewCache::holds(std::string_view text, std::uint16_t width, std::uint16_t height) const {
    // Before the first render `lines_` is empty, which no rendering is.
    return !lines_.empty() && width == width_ && height == height_ && text == text_;
}

std::span<const terminal::Line> PreviewCache::rows(std::string text, std::uint16_t width, std::uint16_t height,
                                                   std::uint16_t scroll) {
    if (!holds(text, width, height)) {
        lines_ = render_markdown(text, width, deepest_row(height));
        text_ = std::move(text);
        width_ = width;
        height_ = height;
        rows_.clear();
        wrapped_ = 0;
        ++renders_;
    }
    // Whole lines at a time, so that the next step goes on where this one stopped.
    const std::size_t wanted = std::size_t{scroll} + height;
    while (rows_.size() < wanted && wrapped_ < lines_.size()) {
        terminal::append_display_rows(std::span(lines_).subspan(wrapped_, 1), terminal::Wrap::Words, width_,
                                      deepest_row(height_), rows_);
        ++wrapped_;
    }
    if (scroll >= rows_.size()) return {};
    return std::span<const terminal::Line>(rows_).subspan(scroll, std::min<std::size_t>(height, rows_.size() - scroll));
}

}  // namespace tavrin_workflow::tui
