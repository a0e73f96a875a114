// Whole-repository `tvw` commands on generated repositories, each run as a
// child process next to the read floor program run just before it, so that
// start-up counts on both sides and a noisy machine hits both alike.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "child_run.h"
#include "scale_repository.h"

namespace {

using namespace bench;

struct CommandCase {
    std::string name;
    std::vector<std::string> arguments;
    /// The status files the command must read at the least.
    FloorKinds floor;
};

/// `tvw validate` reads both kinds; it joins as
/// {"validate", {"validate"}, FloorKinds::workstreams_and_patches} once the command exists.
const std::vector<CommandCase>& command_cases() {
    static const std::vector<CommandCase> cases{
        {"status_list", {"status", "list"}, FloorKinds::workstreams},
    };
    return cases;
}

void TvwCommand(benchmark::State& state, const CommandCase& command) {
    try {
        const auto& repository = scale_repository(static_cast<std::size_t>(state.range(0)));
        const auto floor_arguments = read_floor_arguments(repository.root(), command.floor);
        // Warm the page cache, and fail early if either cannot run here.
        (void)run_child(TAVRIN_READ_FLOOR, floor_arguments, repository.root());
        (void)run_child(TAVRIN_TVW, command.arguments, repository.root());

        double floor_total = 0, command_total = 0, peak = 0, floor_peak = 0;
        for (auto _ : state) {
            const ChildRun floor = run_child(TAVRIN_READ_FLOOR, floor_arguments, repository.root());
            const ChildRun run = run_child(TAVRIN_TVW, command.arguments, repository.root());
            state.SetIterationTime(run.seconds);
            floor_total += floor.seconds;
            command_total += run.seconds;
            peak = std::max(peak, run.peak_mib);
            floor_peak = std::max(floor_peak, floor.peak_mib);
        }
        const auto iterations = static_cast<double>(state.iterations());
        state.counters["floor_ms"] = floor_total / iterations * 1e3;
        state.counters["x_floor"] = command_total / floor_total;
        state.counters["us_per_item"] = command_total / iterations / static_cast<double>(repository.count()) * 1e6;
        state.counters["peak_MiB"] = peak;
        state.counters["floor_peak_MiB"] = floor_peak;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const auto& command : command_cases()) {
        benchmark::RegisterBenchmark(("Tvw/" + command.name).c_str(),
                                     [&command](benchmark::State& state) { TvwCommand(state, command); })
            ->Apply([](benchmark::internal::Benchmark* b) {
                for (auto count : scale_counts()) b->Arg(count);
            })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
