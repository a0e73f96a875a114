#pragma once

// A command measured against its floor: the two run one after the other in
// each benchmark iteration, so that a noisy machine hits both alike, and
// reported as medians, which one slow run cannot move.

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

/// The median of `values` (the mean of the middle two for an even count);
/// 0 for none.
[[nodiscard]] double median(std::vector<double> values);

class PairedRuns {
public:
    /// One iteration's pair: the floor's run and the command's just after.
    void add(double floor_seconds, double command_seconds);

    /// Sets on `state` the counters every paired case reports:
    ///   floor_ms    median of the floor's runs;
    ///   command_ms  median of the command's runs;
    ///   x_floor     median over the pairs of command time / floor time.
    void report(benchmark::State& state) const;

    [[nodiscard]] double command_median() const { return median(commands_); }

private:
    std::vector<double> floors_, commands_;
};

}  // namespace bench
