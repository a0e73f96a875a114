// The interface on generated repositories, through the library as the loop
// drives it: the first frame (load and draw), one `j` press, and an idle
// turn in which nothing changes.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <vector>

#include "paired_runs.h"
#include "scale_repository.h"
#include "tui/data.h"
#include "tui/keymap.h"
#include "tui/render.h"
#include "tui/state.h"
#include "tui/terminal/output.h"
#include "tui/terminal/terminal.h"
#include "tui/view.h"

namespace {

using namespace bench;
using namespace tavrin_workflow;
namespace term = tui::terminal;
using Clock = std::chrono::steady_clock;

constexpr FloorKinds BOTH = FloorKinds::workstreams_and_patches;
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
            tui::AppState state{.items = tui::load_items(repository.root()).value()};
            tui::FrameCache cache(state);
            auto terminal = memory_terminal(term::Output::memory());
            draw(terminal, state, cache);
            const std::chrono::duration<double> taken = Clock::now() - start;
            bench.SetIterationTime(taken.count());
            pairs.add(floor, taken.count());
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
        tui::AppState state{.items = tui::load_items(repository.root()).value()};
        tui::FrameCache cache(state);
        auto terminal = memory_terminal(term::Output::memory());
        draw(terminal, state, cache);
        const term::KeyEvent j{term::KeyCode::character('j')};
        for (auto _ : bench) {
            (void)tui::handle_key(state, cache.view, j);
            draw(terminal, state, cache);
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
        tui::FrameCache cache(state);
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

}  // namespace
