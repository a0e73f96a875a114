#pragma once

#include <chrono>

namespace tavrin_workflow::testing {

/// Sanitized and unoptimised builds run many times slower; time bounds stretch with them.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double TIME_SCALE = 20.0;
#elif !defined(NDEBUG)
inline constexpr double TIME_SCALE = 5.0;
#else
inline constexpr double TIME_SCALE = 1.0;
#endif

/// Seconds that `run` takes.
template <class F>
double seconds_for(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tavrin_workflow::testing
