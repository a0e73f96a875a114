/*
 * Drives the terminal through system calls on standard input and output, and builds the escape
 * sequences for cell changes. Raw mode keeps the settings it found and puts them back once, either
 * on request or on destruction. The signal path holds its own copy of those settings and writes
 * directly to the descriptor, bypassing `Output`. Waiting and reading start again when a signal
 * interrupts them, and other failures come back as error values.
 */
#include "tui/terminal/backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string_view>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/text.h"

namespace tavrin_workflow::tui::terminal {
namespace {

Error last_os_error() { return os_error(errno); }

/// SGR parameters that switch the terminal from `from` to `to`.
std::string style_parameters(const Style& from, const Style& to) {
    std::string parameters;
    const auto add = [&](int value) {
        if (!parameters.empty()) parameters += ';';
        parameters += std::to_string(value);
    };
    Style base = from;
    // Example: going from bold with colour 1 to plain colour 1 gives "0;31". The reset also drops
    // the colour, so `base` becomes the default style and the colour is sent again.
    if ((from.modifiers.bits & ~to.modifiers.bits) != 0) {
        // A modifier cannot be switched off alone portably: start over.
        add(0);
        base = Style{};
    }
    static constexpr std::pair<std::uint8_t, int> modifier_codes[] = {
        {Modifiers::BOLD, 1}, {Modifiers::DIM, 2}, {Modifiers::ITALIC, 3},
        {Modifiers::UNDERLINED, 4}, {Modifiers::CROSSED_OUT, 9}};
    for (const auto& [bit, code] : modifier_codes)
        if (to.modifiers.has(bit) && !base.modifiers.has(bit)) add(code);
    // 39 and 49 select the default foreground and background, for a colour that is no longer set.
    const auto colour = [&](const std::optional<Color>& was, const std::optional<Color>& now, int normal, int unset) {
        if (was == now) return;
        if (!now) return add(unset);
        const int index = static_cast<int>(*now);
        // Colours 8 and up use the bright range: foreground index 9 gives 30 + 60 + 9 - 8 = 91,
        // and background 101.
        add(index < 8 ? normal + index : normal + 60 + index - 8);
    };
    colour(base.fg, to.fg, 30, 39);
    colour(base.bg, to.bg, 40, 49);
    return parameters;
}

}  // namespace

RawMode::RawMode(std::unique_ptr<termios> original) : original_(std::move(original)) {}

RawMode::RawMode(RawMode&& other) noexcept = default;

RawMode::~RawMode() {
    if (original_) (void)disable();
}

Result<RawMode> RawMode::enable() {
    auto original = std::make_unique<termios>();
    if (::tcgetattr(STDIN_FILENO, original.get()) != 0) return std::unexpected(last_os_error());
    // Only this copy is changed, so `original` still holds the settings to put back.
    termios raw = *original;
    ::cfmakeraw(&raw);
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return std::unexpected(last_os_error());
    return RawMode(std::move(original));
}

Result<void> RawMode::disable() {
    if (!original_) return {};
    // Ownership is taken before the call, so the settings are tried only once: after a failure,
    // neither a second `disable` nor the destructor tries again.
    const std::unique_ptr<termios> original = std::move(original_);
    if (::tcsetattr(STDIN_FILENO, TCSANOW, original.get()) != 0) return std::unexpected(last_os_error());
    return {};
}

// What the handler reads. The flag is a volatile `sig_atomic_t` because a signal can arrive at any
// moment while normal code sets it.
struct SignalRestore::Saved {
    termios original{};
    volatile sig_atomic_t screen_entered = 0;
};

namespace {

void write_unchecked(std::string_view bytes) noexcept {
    // One write may take only part of the bytes, so the loop goes on with the rest. An interrupted
    // write is repeated; any other failure ends quietly, as a signal handler has no caller to
    // report to.
    while (!bytes.empty()) {
        const ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

}  // namespace

std::unique_ptr<SignalRestore::Saved> SignalRestore::save(const RawMode& raw_mode) {
    auto saved = std::make_unique<Saved>();
    // A copy, not a pointer, so it stays valid after `RawMode::disable` has released the original.
    // Dereferencing requires that `raw_mode` still holds its settings.
    saved->original = *raw_mode.original_;
    return saved;
}

/// The tear-down's three steps, made of calls a signal handler may use.
void SignalRestore::restore(const void* context) noexcept {
    const auto* saved = static_cast<const Saved*>(context);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved->original);
    if (!saved->screen_entered) return;
    write_unchecked("\x1b[?1049l");
    write_unchecked("\x1b[?25h");
}

// `saved_` is declared before `guard_`, so the context exists before the guard receives its
// address, and the guard is destroyed before the memory it points to.
SignalRestore::SignalRestore(const RawMode& raw_mode) : saved_(save(raw_mode)), guard_(restore, saved_.get()) {}

SignalRestore::~SignalRestore() = default;

void SignalRestore::alternate_screen_entered() { saved_->screen_entered = 1; }

Result<void> enter_alternate_screen(Output& output) {
    output.write("\x1b[?1049h");
    return output.flush();
}

Result<void> leave_alternate_screen(Output& output) {
    output.write("\x1b[?1049l");
    return output.flush();
}

void write_hide_cursor(Output& output) { output.write("\x1b[?25l"); }

void write_show_cursor(Output& output) { output.write("\x1b[?25h"); }

void write_clear_screen(Output& output) { output.write("\x1b[2J"); }

void write_changes(Output& output, const std::vector<CellChange>& changes) {
    std::string bytes;
    // Each call assumes the terminal starts in the default style; the reset at the end makes that
    // true for the next call.
    Style current;
    // Where the terminal's cursor stands after the last glyph written.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> cursor;
    for (const CellChange& change : changes) {
        // An empty `cursor` equals no position, so the first change always moves. The sequence
        // takes row before column and counts from 1: x 4, y 2 becomes "3;5".
        if (cursor != std::pair<std::uint32_t, std::uint32_t>{change.x, change.y})
            bytes += "\x1b[" + std::to_string(change.y + 1) + ";" + std::to_string(change.x + 1) + "H";
        if (change.cell.style != current) {
            bytes += "\x1b[" + style_parameters(current, change.cell.style) + "m";
            current = change.cell.style;
        }
        bytes += change.cell.symbol;
        // A double-width glyph at x 4 leaves the cursor at 6, so a change at 6 on that row needs
        // no move. The clamp makes even a symbol of width 0 count as one column.
        const std::size_t width = std::clamp<std::size_t>(text::display_width(change.cell.symbol), 1, 2);
        cursor = std::pair<std::uint32_t, std::uint32_t>(change.x + static_cast<std::uint32_t>(width), change.y);
    }
    if (current != Style{}) bytes += "\x1b[0m";
    output.write(bytes);
}

Result<Size> terminal_size() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::unexpected(last_os_error());
    return Size{size.ws_col, size.ws_row};
}

Result<bool> wait_for_input(std::chrono::milliseconds timeout, int fd) {
    pollfd request{fd, POLLIN, 0};
    // A fixed deadline keeps interruptions from lengthening the wait: if a signal comes 150 ms
    // into a 200 ms wait, the next poll gets about 50 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Raised to at least 0 because `poll` takes a negative timeout as waiting without limit.
        const int ready = ::poll(&request, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return std::unexpected(last_os_error());
    }
}

Result<std::string> read_input(int fd) {
    char bytes[1024];
    while (true) {
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        // One call returns at most 1024 bytes and leaves the rest for the next, so a key's escape
        // sequence may be split between two results.
        if (count >= 0) return std::string(bytes, static_cast<std::size_t>(count));
        if (errno != EINTR) return std::unexpected(last_os_error());
    }
}

}  // namespace tavrin_workflow::tui::terminal
