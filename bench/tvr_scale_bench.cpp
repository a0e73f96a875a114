// The interface on generated repositories, through the library as the loop
// drives it: the first frame (load and draw), one `j` press, an idle turn
// in which nothing changes, a status-key press, what the interface holds
// after the load and after status-key presses, and a scroll step through
// a large previewed document.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_run.h"
#include "paired_runs.h"
#include "platform/files.h"
#include "scale_repository.h"
#include "tui/data.h"
#include "tui/keymap.h"
#include "tui/render.h"
#include "tui/state.h"
#include "tui/status_key.h"
#include "tui/terminal/output.h"
#include "tui/terminal/terminal.h"

namespace {

using namespace bench;
using namespace tavrin_workflow;
namespace term = tui::terminal;
using Clock = std::chrono::steady_clock;

constexpr FloorKinds BOTH = FloorKinds::WorkstreamsAndPatches;
/// The loop waits this long for a key before it draws again.
constexpr double TURN_SECONDS = 0.2;

term::Terminal memory_terminal(term::Output output) {
    return term::Terminal::create(std::move(output), [] { return Result<term::Size>(term::Size{120, 30}); }).value();
}

/// One turn's drawing, as the loop does it.
void draw(term::Terminal& terminal, const tui::AppState& state, tui::FrameCache& cache) {
    if (!terminal.draw([&](term::Frame& frame) { tui::render(frame, state, cache); }))
        throw std::runtime_error("draw failed");
}

/// The interface as the loop holds it, its first frame drawn.
struct Interface {
    tui::AppState state;
    tui::FrameCache cache{};
    term::Terminal terminal = memory_terminal(term::Output::memory());

    explicit Interface(tui::AppState loaded) : state(std::move(loaded)) { draw(); }
    void draw() { ::draw(terminal, state, cache); }
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median_floor_seconds(const ScaleRepository& repository) {
    std::vector<double> runs(5);
    for (double& run : runs) run = read_floor_seconds(repository.root(), BOTH);
    return median(std::move(runs));
}

void scale_args(benchmark::internal::Benchmark* b) {
    for (auto count : scale_counts()) b->Arg(count);
}

/// Loading every item and drawing the first frame, against reading the
/// same files just before.
void TvrFirstFrame(benchmark::State& bench) {
    try {
        const auto& repository = scale_repository(static_cast<std::size_t>(bench.range(0)));
        (void)read_floor_seconds(repository.root(), BOTH);
        PairedRuns pairs;
        for (auto _ : bench) {
            const double floor = read_floor_seconds(repository.root(), BOTH);
            const auto start = Clock::now();
            const Interface shown(tui::AppState{.items = tui::load_items(repository.root()).value()});
            const double taken = seconds_since(start);
            bench.SetIterationTime(taken);
            pairs.add(floor, taken);
        }
        pairs.report(bench);
    } catch (const std::exception& error) {
        bench.SkipWithError(error.what());
    }
}
BENCHMARK(TvrFirstFrame)->Apply(scale_args)->UseManualTime()->Unit(benchmark::kMillisecond);

/// One `j` in the item list: the key and the frame after it.
void TvrKeyJ(benchmark::State& bench) {
    try {
        const auto& repository = scale_repository(static_cast<std::size_t>(bench.range(0)));
        Interface shown(tui::AppState{.items = tui::load_items(repository.root()).value()});
        const term::KeyEvent j{term::KeyCode::character('j')};
        for (auto _ : bench) {
            (void)tui::handle_key(shown.state, j);
            shown.draw();
        }
        bench.counters["floor_ms"] = median_floor_seconds(repository) * 1e3;
    } catch (const std::exception& error) {
        bench.SkipWithError(error.what());
    }
}
BENCHMARK(TvrKeyJ)->Apply(scale_args)->Unit(benchmark::kMillisecond);

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// A turn with no key and nothing changed on disk: what it costs in CPU,
/// as a share of one core over the turn's wait, and what it writes.
void TvrIdleTurn(benchmark::State& bench) {
    try {
        const auto& repository = scale_repository(static_cast<std::size_t>(bench.range(0)));
        tui::AppState state{.items = tui::load_items(repository.root()).value()};
        auto output = term::Output::memory();
        tui::FrameCache cache;
        auto terminal = memory_terminal(output);
        draw(terminal, state, cache);
        const auto bytes_before = output.bytes_flushed();
        const double cpu_before = process_cpu_seconds();
        for (auto _ : bench) draw(terminal, state, cache);
        const auto turns = static_cast<double>(bench.iterations());
        const double cpu_per_turn = (process_cpu_seconds() - cpu_before) / turns;
        bench.counters["cpu_pct_of_core"] = cpu_per_turn / TURN_SECONDS * 100;
        bench.counters["bytes_per_turn"] = static_cast<double>(output.bytes_flushed() - bytes_before) / turns;
    } catch (const std::exception& error) {
        bench.SkipWithError(error.what());
    }
}
BENCHMARK(TvrIdleTurn)->Apply(scale_args)->Unit(benchmark::kMillisecond);

/// One press of the status key in the item list, as the loop handles it:
/// the key, the write, the reload of every item and the frame after it;
/// against reading every status file. Each press changes one item on disk,
/// so the repository's statuses drift a little from run to run.
void TvrStatusKey(benchmark::State& bench) {
    try {
        const auto& repository = scale_repository(static_cast<std::size_t>(bench.range(0)));
        Interface shown(tui::AppState{.items = tui::load_items(repository.root()).value()});
        const term::KeyEvent s{term::KeyCode::character('s')};
        PairedRuns runs;
        for (auto _ : bench) {
            const double floor = read_floor_seconds(repository.root(), BOTH);
            const auto start = Clock::now();
            if (tui::handle_key(shown.state, s) != tui::KeyAction::CycleStatus)
                throw std::runtime_error("not the status key");
            shown.cache.forget();
            if (!tui::cycle_status(shown.state, repository.root())) throw std::runtime_error("status key failed");
            shown.draw();
            const double taken = seconds_since(start);
            bench.SetIterationTime(taken);
            runs.add(floor, taken);
        }
        runs.report(bench);
    } catch (const std::exception& error) {
        bench.SkipWithError(error.what());
    }
}
BENCHMARK(TvrStatusKey)->Apply(scale_args)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The interface's peak memory, run as a child: the load and first frame,
/// then `range(1)` status-key presses; against the read floor program's.
void TvrMemory(benchmark::State& bench) {
    try {
        const auto& repository = scale_repository(static_cast<std::size_t>(bench.range(0)));
        const auto floor_arguments = read_floor_arguments(repository.root(), BOTH);
        const std::vector<std::string> arguments{std::to_string(bench.range(1))};
        PairedRuns runs;
        for (auto _ : bench) {
            const ChildRun floor = run_child(TAVRIN_READ_FLOOR, floor_arguments, repository.root());
            const ChildRun run = run_child(TAVRIN_TVR_SESSION, arguments, repository.root());
            bench.SetIterationTime(run.seconds);
            runs.add(floor.peak_mib, run.peak_mib);
        }
        runs.report(bench, "peak_MiB", 1);
    } catch (const std::exception& error) {
        bench.SkipWithError(error.what());
    }
}
BENCHMARK(TvrMemory)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (auto count : scale_counts()) {
            b->Args({count, 0});
            b->Args({count, 10});
        }
    })
    ->ArgNames({"items", "presses"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// A Markdown document of at least `bytes` bytes mixing the block kinds a plan holds.
std::string large_document(std::size_t bytes) {
    const std::string section =
        "## Section\n\nSome *emphasised* and **strong** text with `inline code` and a [link](x.md), long\n"
        "enough to wrap in the preview pane of a terminal of a hundred and twenty columns or so.\n\n"
        "- first item\n- second item\n  - nested item\n\n> A quoted remark.\n\n"
        "```cpp\nint main() { return 0; }\n```\n\n";
    std::string text = "# Plan\n\n";
    text.reserve(bytes + section.size());
    while (text.size() < bytes) text += section;
    return text;
}

/// One `j` in the preview of a workstream's `spec.md` of `bytes` bytes: the
/// key and the frame after it; against reading that document, which every
/// frame does.
void TvrScrollStep(benchmark::State& bench) {
    namespace fs = std::filesystem;
    const auto bytes = static_cast<std::size_t>(bench.range(0));
    const fs::path root = fs::temp_directory_path() / ("tavrin-bench-scroll-" + std::to_string(bytes));
    try {
        fs::remove_all(root);
        const fs::path folder = root / "workflow/workstreams/001-scroll";
        fs::create_directories(folder);
        std::ofstream(folder / "STATUS.md") << "---\nstatus: open\nsummary: Scroll\nupdated: 2025-01-01\n---\n";
        std::ofstream(folder / "spec.md") << large_document(bytes);
        Interface shown(
            tui::AppState{.items = tui::load_items(root).value(), .artifact_index = 1, .focus = tui::Pane::Preview});
        const term::KeyEvent j{term::KeyCode::character('j')};
        PairedRuns runs;
        for (auto _ : bench) {
            auto start = Clock::now();
            if (!files::read_text(folder / "spec.md")) throw std::runtime_error("cannot read the document");
            const double floor = seconds_since(start);
            start = Clock::now();
            (void)tui::handle_key(shown.state, j);
            shown.draw();
            const double taken = seconds_since(start);
            bench.SetIterationTime(taken);
            runs.add(floor, taken);
        }
        runs.report(bench);
    } catch (const std::exception& error) {
        bench.SkipWithError(error.what());
    }
    fs::remove_all(root);
}
BENCHMARK(TvrScrollStep)->Arg(1 << 20)->Arg(10 << 20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
