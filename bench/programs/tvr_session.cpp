// tvr_session [PRESSES]: the interface in the current directory's
// repository as the loop drives it, over a terminal in memory: load the
// items, draw the first frame, then press the status key PRESSES times
// (0 by default) in the item list, drawing after each. Run through the
// measuring program, it shows what the interface holds.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tui/data.h"
#include "tui/keymap.h"
#include "tui/render.h"
#include "tui/state.h"
#include "tui/status_key.h"
#include "tui/terminal/output.h"
#include "tui/terminal/terminal.h"

namespace {

using namespace tavrin_workflow;
namespace term = tui::terminal;

int fail(const char* what) {
    std::fprintf(stderr, "tvr_session: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const long presses = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    const auto root = std::filesystem::current_path();
    auto items = tui::load_items(root);
    if (!items) return fail("load failed");
    tui::AppState state{.items = std::move(*items)};
    auto terminal =
        term::Terminal::create(term::Output::memory(), [] { return Result<term::Size>(term::Size{120, 30}); });
    if (!terminal) return fail("no terminal");
    tui::FrameCache cache;
    const auto draw = [&] { return terminal->draw([&](term::Frame& frame) { tui::render(frame, state, cache); }); };
    if (!draw()) return fail("draw failed");
    const term::KeyEvent s{term::KeyCode::character('s')};
    for (long press = 0; press < presses; ++press) {
        if (tui::handle_key(state, s) != tui::KeyAction::CycleStatus) return fail("not the status key");
        cache.forget();
        if (!tui::cycle_status(state, root)) return fail("status key failed");
        if (!draw()) return fail("draw failed");
    }
    return 0;
}
