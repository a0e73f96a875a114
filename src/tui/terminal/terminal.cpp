/*
 * Draws each frame into a blank buffer, compares it with the previous one and sends the
 * difference. It also tracks whether the cursor is hidden, so that the destructor can bring it
 * back. A move passes that duty on through `owner_`, leaving one object responsible.
 */
#include "tui/terminal/terminal.h"

#include "tui/terminal/backend.h"
#include <utility>

#include "tui/terminal/diff.h"

namespace tavrin_workflow::tui::terminal {

Result<Terminal> Terminal::create(Output output, SizeQuery size) {
    if (!size) size = terminal_size;
    const Size screen = TRY(size());
    return Terminal(std::move(output), std::move(size), Rect{0, 0, screen.width, screen.height});
}

Terminal::Terminal(Output output, SizeQuery size, Rect area)
    : output_(std::move(output)), size_(std::move(size)), previous_(Buffer::empty(area)) {}

Terminal::Terminal(Terminal&& other) noexcept
    : output_(other.output_),
      size_(std::move(other.size_)),
      previous_(std::move(other.previous_)),
      cursor_hidden_(other.cursor_hidden_),
      owner_(std::exchange(other.owner_, false)) {}

Terminal::~Terminal() {
    if (!owner_ || !cursor_hidden_) return;
    if (Result<void> shown = show_cursor(); !shown)
        write_standard_error("Failed to show the cursor: " + shown.error().message + "\n");
}

Result<void> Terminal::draw(const std::function<void(Frame&)>& render) {
    const Size screen = TRY(size_());
    const Rect area{0, 0, screen.width, screen.height};
    if (area != previous_.area) {
        // The cleared screen and the blank `previous_` have to go together: the comparison below
        // then starts from what is really displayed.
        write_clear_screen(output_);
        previous_ = Buffer::empty(area);
    }

    Buffer next = Buffer::empty(area);
    Frame frame{area, next};
    render(frame);

    write_changes(output_, diff(previous_, next));
    if (!cursor_hidden_) write_hide_cursor(output_);
    TRY(output_.flush());
    // Set only after the flush succeeded, so a failed one does not mark the cursor as hidden.
    cursor_hidden_ = true;
    previous_ = std::move(next);
    return {};
}

Result<void> Terminal::show_cursor() {
    write_show_cursor(output_);
    TRY(output_.flush());
    cursor_hidden_ = false;
    return {};
}

}  // namespace tavrin_workflow::tui::terminal
