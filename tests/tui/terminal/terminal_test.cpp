/*
 * Draws frames through Terminal and compares the exact bytes that reach the output. draw() asks
 * for the screen size, lets the callback fill a buffer, writes the difference from the frame
 * before and hides the cursor. Terminal therefore keeps the last frame, its area and the cursor
 * state between calls, and the expected bytes depend on the order of draws. When it is destroyed
 * it shows a cursor that is still hidden. Failures are produced with a failing size query and a
 * descriptor that cannot be written.
 */
#include "tui/terminal/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tui/terminal/backend.h"

namespace tavrin_workflow::tui::terminal {
namespace {

/// A screen whose size a test sets.
struct FakeScreen {
    Size size{10, 2};
    // The function holds a pointer to this object, so the screen has to outlive the terminal and
    // must not be moved. In return, a later change to size is seen by the next draw.
    Terminal::SizeQuery query() {
        return [this]() -> Result<Size> { return size; };
    }
};

Terminal make_terminal(Output output, FakeScreen& screen) {
    Result<Terminal> terminal = Terminal::create(std::move(output), screen.query());
    EXPECT_TRUE(terminal);
    return std::move(*terminal);
}

// Each call starts from a blank frame: text left out of it is erased, not kept from the frame
// before.
void draw_text(Terminal& terminal, std::string text) {
    ASSERT_TRUE(terminal.draw([&](Frame& frame) { frame.buffer.set_string(0, 0, text, Style{}); }));
}

TEST(TerminalDraw, WritesOnlyTheChangesAndAnIdleFrameWritesNothing) {
    FakeScreen screen;
    Output output = Output::memory();
    // The terminal gets a copy of output, yet the bytes it writes can be read through this one,
    // because both share the same memory.
    Terminal terminal = make_terminal(output, screen);
    EXPECT_FALSE(terminal.cursor_hidden());

    draw_text(terminal, "ab");
    EXPECT_EQ(output.contents(), "\x1b[1;1Hab\x1b[?25l");
    EXPECT_TRUE(terminal.cursor_hidden());

    const std::uint64_t before = output.bytes_flushed();
    draw_text(terminal, "ab");
    // Counting flushed bytes shows that not even a cursor move or a repeated hide sequence is
    // sent.
    EXPECT_EQ(output.bytes_flushed(), before);

    draw_text(terminal, "aX");
    // The flushed count also serves as the offset where the new bytes begin. Only column 1
    // changed, so "a" is not written again.
    EXPECT_EQ(output.contents().substr(before), "\x1b[1;2HX");
}

TEST(TerminalDraw, FrameCoversTheCurrentSizeAndAResizeClearsTheScreen) {
    FakeScreen screen;
    Output output = Output::memory();
    Terminal terminal = make_terminal(output, screen);
    draw_text(terminal, "ab");
    const std::size_t before = output.contents().size();

    screen.size = Size{3, 1};
    Rect seen;
    ASSERT_TRUE(terminal.draw([&](Frame& frame) {
        seen = frame.area;
        EXPECT_EQ(frame.buffer.area, frame.area);
        frame.buffer.set_string(0, 0, "ab", Style{});
    }));
    EXPECT_EQ(seen, (Rect{0, 0, 3, 1}));
    EXPECT_EQ(terminal.area(), (Rect{0, 0, 3, 1}));
    // After clearing, the blank cells need no writing.
    EXPECT_EQ(output.contents().substr(before), "\x1b[2J\x1b[1;1Hab");
}

TEST(TerminalDraw, SizeFailureIsTheError) {
    Result<Terminal> terminal =
        Terminal::create(Output::memory(), []() -> Result<Size> { return std::unexpected(os_error(ENOTTY)); });
    ASSERT_FALSE(terminal);
    EXPECT_EQ(terminal.error(), os_error(ENOTTY));
}

TEST(TerminalCursor, ShownOnRequestAndOnceMoreAtRelease) {
    FakeScreen screen;
    Output output = Output::memory();
    {
        Terminal terminal = make_terminal(output, screen);
        draw_text(terminal, "");
        ASSERT_TRUE(terminal.show_cursor());
        EXPECT_FALSE(terminal.cursor_hidden());
        draw_text(terminal, "");  // hidden again by the next frame
        EXPECT_TRUE(terminal.cursor_hidden());
    }
    // In order: hidden by the first frame, shown on request, hidden by the second frame, shown by
    // the destructor. The inner scope ends the terminal before the bytes are read.
    EXPECT_EQ(output.contents(), "\x1b[?25l\x1b[?25h\x1b[?25l\x1b[?25h");

    Output shown = Output::memory();
    { Terminal terminal = make_terminal(shown, screen); }
    EXPECT_EQ(shown.contents(), "");  // never hidden, nothing to restore
}

TEST(TerminalCursor, ReleaseReportsACursorItCannotShow) {
    const int fd = ::open("/dev/null", O_WRONLY);
    const int read_only = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_GE(read_only, 0);
    FakeScreen screen;
    ::testing::internal::CaptureStderr();
    {
        Terminal terminal = make_terminal(Output::file_descriptor(fd), screen);
        draw_text(terminal, "x");
        ASSERT_TRUE(terminal.cursor_hidden());
        // Replaces the open file behind the same descriptor number, so the terminal notices
        // nothing until its next write fails with EBADF.
        ASSERT_EQ(::dup2(read_only, fd), fd);  // from now on every write fails

        const Result<void> shown = terminal.show_cursor();
        ASSERT_FALSE(shown);
        EXPECT_EQ(shown.error(), os_error(EBADF));
        // A failed attempt must leave the cursor marked as hidden, because that is what makes the
        // destructor try again when the scope ends.
        EXPECT_TRUE(terminal.cursor_hidden());
    }
    // A destructor cannot return an error, so its failure goes to standard error. The failed
    // show_cursor() call prints nothing itself, hence a single message.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to show the cursor: " + os_error(EBADF).message + "\n");
    ::close(fd);
    ::close(read_only);
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
