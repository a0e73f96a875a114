#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/signals.h"
#include "tui/terminal/diff.h"
#include "tui/terminal/geometry.h"
#include "tui/terminal/output.h"

struct termios;

/// The one place that speaks to the terminal device: termios, ioctl, poll
/// and the escape sequences the toolkit writes.
namespace tavrin_workflow::tui::terminal {

/// Raw mode on standard input for as long as it is held: no echo, no line
/// editing, no signals from keys, bytes as they come. Restored by
/// `disable`; the destructor restores it only when `disable` was never
/// called, so an owner that tears down step by step stays in charge.
class RawMode {
public:
    [[nodiscard]] static Result<RawMode> enable();

    RawMode(RawMode&& other) noexcept;
    RawMode& operator=(RawMode&&) = delete;
    ~RawMode();

    /// Puts back the settings found by `enable`.
    [[nodiscard]] Result<void> disable();

private:
    friend class SignalRestore;
    explicit RawMode(std::unique_ptr<termios> original);
    std::unique_ptr<termios> original_;
};

/// While it lives, SIGINT, SIGTERM and SIGHUP give the terminal back before
/// they end the process by the same signal: raw mode off, then (once the
/// alternate screen has been entered) the alternate screen left and the
/// cursor shown, with async-signal-safe calls only.
class SignalRestore {
public:
    /// `raw_mode` must be enabled; its original settings are what a signal puts back.
    explicit SignalRestore(const RawMode& raw_mode);
    SignalRestore(const SignalRestore&) = delete;
    SignalRestore& operator=(const SignalRestore&) = delete;
    ~SignalRestore();

    /// From now on a signal also leaves the alternate screen and shows the cursor.
    void alternate_screen_entered();

private:
    struct Saved;
    [[nodiscard]] static std::unique_ptr<Saved> save(const RawMode& raw_mode);
    static void restore(const void* saved) noexcept;
    std::unique_ptr<Saved> saved_;
    signals::TerminationGuard guard_;
};

/// Write the sequence that enters (or leaves) the alternate screen and flush.
[[nodiscard]] Result<void> enter_alternate_screen(Output& output);
[[nodiscard]] Result<void> leave_alternate_screen(Output& output);

/// Append a sequence to `output` without flushing.
void write_hide_cursor(Output& output);
void write_show_cursor(Output& output);
void write_clear_screen(Output& output);
/// Draws `changes` in order: moves the cursor only where a change does not
/// follow on from the one before, switches style only where it changes, and
/// ends with the default style when it left another one. No bytes for no
/// changes.
void write_changes(Output& output, const std::vector<CellChange>& changes);

/// The size of the terminal on standard output.
[[nodiscard]] Result<Size> terminal_size();

/// Waits at most `timeout` for bytes on standard input; true when some can
/// be read.
[[nodiscard]] Result<bool> wait_for_input(std::chrono::milliseconds timeout, int fd = 0);
/// The bytes available on standard input now (blocks when there are none);
/// empty at the end of the input.
[[nodiscard]] Result<std::string> read_input(int fd = 0);

}  // namespace tavrin_workflow::tui::terminal
