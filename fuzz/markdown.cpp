// The preview on any document at several widths: no wrapped row is wider
// than asked, and rendering only the rows shown gives the same rows as
// rendering the whole document.
//
// Input: one byte for the width, one for the rows shown, then the document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check.h"
#include "tui/markdown.h"
#include "tui/terminal/buffer.h"
#include "tui/terminal/paragraph.h"

using namespace tavrin_workflow;
namespace term = tui::terminal;

namespace {

/// The columns a row takes when drawn.
std::uint16_t drawn_width(const term::Line& row, std::uint16_t room) {
    term::Buffer buffer = term::Buffer::empty(term::Rect{0, 0, room, 1});
    return buffer.set_line(0, 0, row, room);
}

void check_at(std::string_view document, std::uint16_t width, std::size_t rows_shown) {
    const term::Paragraph whole{tui::render_markdown(document, width), term::Wrap::Words, 0};
    FUZZ_CHECK(!whole.lines.empty());
    const std::vector<term::Line> rows = term::display_rows(whole, width);
    for (const term::Line& row : rows) FUZZ_CHECK(drawn_width(row, static_cast<std::uint16_t>(2 * width + 4)) <= width);

    const std::size_t compared = std::min(rows_shown, rows.size());
    const term::Paragraph shown{tui::render_markdown(document, width, rows_shown), term::Wrap::Words, 0};
    for (const std::vector<term::Line>& limited :
         {term::display_rows(shown, width, rows_shown), term::display_rows(whole, width, rows_shown)}) {
        FUZZ_CHECK(limited.size() >= compared);
        FUZZ_CHECK(std::equal(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(compared), limited.begin()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto width = static_cast<std::uint16_t>(1 + data[0] % 64);
    const std::size_t rows_shown = data[1] % 64;
    const std::string_view document(reinterpret_cast<const char*>(data + 2), size - 2);
    check_at(document, width, rows_shown);
    check_at(document, static_cast<std::uint16_t>(1 + (width + 36) % 100), rows_shown);
    return 0;
}
