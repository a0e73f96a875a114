#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/terminal/text.h"

namespace tavrin_workflow::tui {

/// The previewed document's last rendering, kept by the loop between
/// frames. Each frame still reads the file, so an edit on disk shows at
/// once, but parses and renders it again only when its bytes, the pane's
/// width or the rows it shows have changed.
class PreviewCache {
public:
    /// `render_markdown(text, width, row_limit)`, the last call's lines when
    /// all three are the same as then.
    [[nodiscard]] const std::vector<terminal::Line>& render(std::string text, std::uint16_t width,
                                                            std::size_t row_limit);

    /// Whether `render` of these would give the last call's lines.
    [[nodiscard]] bool holds(std::string_view text, std::uint16_t width, std::size_t row_limit) const;

    /// Documents rendered so far: the work the cache saves shows here.
    [[nodiscard]] std::size_t renders() const { return renders_; }

private:
    std::string text_;
    std::uint16_t width_ = 0;
    std::size_t row_limit_ = 0;
    std::vector<terminal::Line> lines_;
    std::size_t renders_ = 0;
};

}  // namespace tavrin_workflow::tui
