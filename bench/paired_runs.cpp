/*
 * Reduces paired benchmark timings to medians, so a single slow run barely shifts the reported
 * counters.
 */
#include "paired_runs.h"

#include <algorithm>

namespace bench {

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    // After nth_element nothing before middle exceeds it, so the largest there is the lower middle
    // value: 4, 1, 3, 2 gives (3 + 2) / 2 = 2.5.
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

void PairedRuns::add(double floor, double command) {
    floors_.push_back(floor);
    commands_.push_back(command);
}

void PairedRuns::report(benchmark::State& state, const std::string& unit, double scale) const {
    std::vector<double> ratios;
    ratios.reserve(floors_.size());
    for (std::size_t pair = 0; pair < floors_.size(); ++pair) {
        // A zero floor has no ratio, so its pair counts only in the other medians.
        if (floors_[pair] > 0) ratios.push_back(commands_[pair] / floors_[pair]);
    }
    state.counters["floor_" + unit] = median(floors_) * scale;
    state.counters["command_" + unit] = median(commands_) * scale;
    state.counters["x_floor"] = median(std::move(ratios));
}

}  // namespace bench
