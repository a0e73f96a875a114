#pragma once

// A command measured against its floor: the two run one after the other in
// each benchmark iteration, so that a noisy machine hits both alike, and
// reported as medians, which one slow run cannot move.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

/// The median of `values` (the mean of the middle two for an even count);
/// 0 for none.
[[nodiscard]] double median(std::vector<double> values);

class PairedRuns {
public:
    /// One iteration's pair: the floor's measure and the command's just after
    /// (seconds, unless the case measures something else, such as memory).
    void add(double floor, double command);

    /// Sets on `state` the counters every paired case reports:
    ///   floor_<unit>    median of the floor's runs, times `scale`;
    ///   command_<unit>  median of the command's runs, times `scale`;
    ///   x_floor         median over the pairs of command / floor.
    void report(benchmark::State& state, const std::string& unit = "ms", double scale = 1e3) const;

    [[nodiscard]] double command_median() const { return median(commands_); }

private:
    std::vector<double> floors_, commands_;
};

}  // namespace bench
