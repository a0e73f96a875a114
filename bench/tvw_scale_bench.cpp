// `tvw` commands on generated repositories, each run as a child process
// right after its floor (a C program that makes only the reads and writes
// the command must make), so that start-up counts on both sides and a noisy
// machine hits both alike. See paired_runs.h for what is reported.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "child_run.h"
#include "paired_runs.h"
#include "scale_repository.h"

namespace {

using namespace bench;

/// A program and its arguments, made for one repository.
struct Run {
    std::string program;
    std::vector<std::string> arguments;
};

struct CommandCase {
    std::string name;
    Contracts contracts;
    std::function<Run(const ScaleRepository&)> command, floor;
};

std::string workstreams(const ScaleRepository& repository) { return repository.root() / "workflow/workstreams"; }

std::string patches(const ScaleRepository& repository) { return repository.root() / "workflow/patches"; }

const std::vector<CommandCase>& command_cases() {
    static const std::vector<CommandCase> cases{
        {"status_list", Contracts::None, [](const ScaleRepository&) { return Run{TAVRIN_TVW, {"status", "list"}}; },
         [](const ScaleRepository& r) { return Run{TAVRIN_READ_FLOOR, read_floor_arguments(r.root(), FloorKinds::Workstreams)}; }},
        // Both kinds' status files, and a look for each workstream's contracts, which these have none of.
        {"validate", Contracts::None, [](const ScaleRepository&) { return Run{TAVRIN_TVW, {"validate"}}; },
         [](const ScaleRepository& r) {
             return Run{TAVRIN_READ_FLOOR, read_floor_arguments(r.root(), FloorKinds::WorkstreamsAndPatches)};
         }},
        {"validate_contracts", Contracts::EachWorkstream,
         [](const ScaleRepository&) { return Run{TAVRIN_TVW, {"validate"}}; },
         [](const ScaleRepository& r) { return Run{TAVRIN_CONTRACTS_FLOOR, {workstreams(r), patches(r)}}; }},
        {"status_show", Contracts::None,
         [](const ScaleRepository& r) { return Run{TAVRIN_TVW, {"status", r.middle_id()}}; },
         [](const ScaleRepository& r) { return Run{TAVRIN_ITEM_FLOOR, {workstreams(r), r.middle_id()}}; }},
        // Setting the status the item already has after the first run keeps the repository as it is.
        {"status_set", Contracts::None,
         [](const ScaleRepository& r) { return Run{TAVRIN_TVW, {"status", "set", r.middle_id(), "open"}}; },
         [](const ScaleRepository& r) { return Run{TAVRIN_ITEM_FLOOR, {workstreams(r), r.middle_id(), "set"}}; }},
    };
    return cases;
}

void TvwCommand(benchmark::State& state, const CommandCase& command) {
    try {
        const auto& repository = scale_repository(static_cast<std::size_t>(state.range(0)), command.contracts);
        const Run floor = command.floor(repository), run = command.command(repository);
        // Warm the page cache, and fail early if either cannot run here.
        (void)run_child(floor.program, floor.arguments, repository.root());
        (void)run_child(run.program, run.arguments, repository.root());

        PairedRuns pairs;
        double peak = 0, floor_peak = 0;
        for (auto _ : state) {
            const ChildRun floor_run = run_child(floor.program, floor.arguments, repository.root());
            const ChildRun command_run = run_child(run.program, run.arguments, repository.root());
            state.SetIterationTime(command_run.seconds);
            pairs.add(floor_run.seconds, command_run.seconds);
            peak = std::max(peak, command_run.peak_mib);
            floor_peak = std::max(floor_peak, floor_run.peak_mib);
        }
        pairs.report(state);
        state.counters["us_per_item"] = pairs.command_median() / static_cast<double>(repository.count()) * 1e6;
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
