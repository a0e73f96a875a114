/*
 * Runs Input on a real descriptor, where poll says whether an event is ready and read hands it
 * over. A Pipe plays the keyboard, so a test decides which bytes arrive and when the input ends.
 * Timing out is an ordinary false, while a closed or failing input is an error.
 */
#include "tui/terminal/input.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <string_view>

namespace tavrin_workflow::tui::terminal {
namespace {

using namespace std::chrono_literals;

/// A pipe standing in for the terminal's input.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    // A failed ASSERT leaves send only; the test is marked as failed but goes on.
    void send(std::string_view bytes) { ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void close_writer() {
        ::close(fds[1]);
        // Keeps the destructor from closing the same number again, which might by then belong to
        // another file.
        fds[1] = -1;
    }
};

KeyEvent key(KeyCode code, KeyModifiers modifiers = {}) { return KeyEvent{code, modifiers, KeyEventKind::Press}; }

TEST(TerminalInput, PollTimesOutWithoutInputAndReadsEventsInOrder) {
    Pipe pipe;
    Input input(pipe.fds[0]);
    EXPECT_EQ(input.poll(10ms), Result<bool>(false));

    // One write carrying two events: after a single poll both can be read, and the last poll shows
    // that nothing is left over.
    pipe.send("j\x1b[B");
    EXPECT_EQ(input.poll(200ms), Result<bool>(true));
    EXPECT_EQ(input.read(), Result<Event>(key(KeyCode::character(U'j'))));
    EXPECT_EQ(input.read(), Result<Event>(key(KeyCode::of(Key::Down))));
    EXPECT_EQ(input.poll(0ms), Result<bool>(false));
}

TEST(TerminalInput, LoneEscapeBecomesEscAfterAShortWait) {
    Pipe pipe;
    Input input(pipe.fds[0]);
    pipe.send("\x1b");
    // Even a poll that would not wait at all gives the sequence its time.
    EXPECT_EQ(input.poll(0ms), Result<bool>(true));
    EXPECT_EQ(input.read(), Result<Event>(key(KeyCode::of(Key::Esc))));
}

TEST(TerminalInput, ClosedInputIsAnError) {
    Pipe pipe;
    Input input(pipe.fds[0]);
    pipe.close_writer();
    const Result<bool> ready = input.poll(100ms);
    // With the writer gone and no bytes waiting, the pipe is at its end, which must not look like
    // a time-out.
    ASSERT_FALSE(ready);
    EXPECT_EQ(ready.error().message, "The terminal's input was closed");
}

TEST(TerminalInput, ReadErrorsCarryTheOsError) {
    const int directory = ::open("/", O_RDONLY);  // ready to read, but reading fails
    ASSERT_GE(directory, 0);
    Input input(directory);
    const Result<bool> ready = input.poll(100ms);
    ::close(directory);
    // Checked after the descriptor is closed, because a failing ASSERT returns at once and would
    // leave it open.
    ASSERT_FALSE(ready);
    EXPECT_EQ(ready.error(), os_error(EISDIR));
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
