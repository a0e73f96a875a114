#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tui/terminal/text.h"

namespace tavrin_workflow::tui {

/// The previewed document's rendering, kept by the loop between frames.
/// Each frame still reads the file, so an edit on disk shows at once, but
/// parses and renders it again only when its bytes or the pane's size have
/// changed: a scroll step only shows other rows of what was rendered.
class PreviewCache {
public:
    /// The rows a pane `width` by `height` shows of `text` scrolled down by
    /// `scroll` rows: its Markdown rendering word-wrapped at `width`, from
    /// row `scroll` on, at most `height` of them (none past the end).
    [[nodiscard]] std::span<const terminal::Line> rows(std::string text, std::uint16_t width, std::uint16_t height,
                                                       std::uint16_t scroll);

    /// Whether `rows` of these would use the last call's rendering.
    [[nodiscard]] bool holds(std::string_view text, std::uint16_t width, std::uint16_t height) const;

    /// Documents rendered so far: the work the cache saves shows here.
    [[nodiscard]] std::size_t renders() const { return renders_; }

private:
    std::string text_;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
    /// Only what the deepest scroll can show is rendered, so that a document
    /// of any size costs at most that much memory.
    std::vector<terminal::Line> lines_;
    /// Rows of the first `wrapped_` lines: wrapping goes only as far down as
    /// a frame has scrolled.
    std::vector<terminal::Line> rows_;
    std::size_t wrapped_ = 0;
    std::size_t renders_ = 0;
};

}  // namespace tavrin_workflow::tui
