#include "tui/run.h"

#include <chrono>
#include <variant>

#include "tui/data.h"
#include "tui/keymap.h"
#include "tui/render.h"
#include "tui/state.h"
#include "tui/status_key.h"
#include "tui/teardown.h"
#include "tui/terminal/backend.h"
#include "tui/terminal/input.h"
#include "tui/terminal/terminal.h"

namespace tavrin_workflow::tui {

namespace {

using namespace std::chrono_literals;

/// Wraps a terminal step's failure in its fixed message.
template <class T>
Result<T> step(Result<T> result, const char* message) {
    return context(std::move(result), [message] { return std::string(message); });
}

/// Draw, wait at most 200 ms, handle one key press; until quit or an error.
Result<> loop(terminal::Terminal& screen, AppState& state, const std::filesystem::path& root) {
    terminal::Input input;
    FrameCache cache;
    for (;;) {
        TRY(screen.draw([&](terminal::Frame& frame) { render(frame, state, cache); }));
        if (!TRY(input.poll(200ms))) continue;
        const auto event = TRY(input.read());
        const auto* key = std::get_if<terminal::KeyEvent>(&event);
        if (!key || key->kind != terminal::KeyEventKind::Press) continue;
        switch (handle_key(state, *key)) {
            case KeyAction::None: break;
            case KeyAction::Quit: return {};
            case KeyAction::CycleStatus:
                // The last frame holds the items it was drawn from: let go
                // of them, so that the reload never holds two loads at once.
                cache.forget();
                TRY(cycle_status(state, root));
                break;
        }
    }
}

}  // namespace

Result<> run(const std::filesystem::path& root) {
    auto raw_mode = TRY(step(terminal::RawMode::enable(), "Failed to enable raw terminal mode"));
    terminal::SignalRestore on_signal(raw_mode);
    TeardownSteps steps;
    steps.disable_raw_mode = [&] { return raw_mode.disable(); };

    // Standard output must be the terminal before anything is written to it.
    if (auto size = terminal::terminal_size(); !size) {
        Result<> not_a_terminal = std::unexpected(std::move(size).error());
        return tear_down(steps, step(std::move(not_a_terminal), "Failed to initialize terminal"));
    }
    auto output = terminal::Output::standard_output();
    // Before the sequence is written: a signal half-way leaves it again.
    on_signal.alternate_screen_entered();
    if (auto entered = terminal::enter_alternate_screen(output); !entered) {
        return tear_down(steps, step(std::move(entered), "Failed to enter alternate screen"));
    }
    steps.leave_alternate_screen = [&] { return terminal::leave_alternate_screen(output); };

    auto screen = step(terminal::Terminal::create(output), "Failed to initialize terminal");
    if (!screen) return tear_down(steps, std::unexpected(std::move(screen).error()));
    steps.leave_alternate_screen = [&] { return terminal::leave_alternate_screen(screen->output()); };
    steps.show_cursor = [&] { return screen->show_cursor(); };

    Result<> outcome;
    try {
        outcome = [&]() -> Result<> {
            AppState state{.items = TRY(load_items(root))};
            return loop(*screen, state, root);
        }();
    } catch (...) {
        // An error that is no error value still gives the terminal back
        // before it goes on to end the program.
        (void)tear_down(steps, {});
        throw;
    }
    return tear_down(steps, std::move(outcome));
}

}  // namespace tavrin_workflow::tui
