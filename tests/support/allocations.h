#pragma once

#include <cstddef>

namespace tavrin_workflow::testing {

/// Counts the bytes the test program asks `operator new` for, so that a test
/// can bound the work a call does (copying a long text once per row shows
/// here as a multiple of its size) without timing it.
void start_counting_allocations();
[[nodiscard]] std::size_t bytes_allocated_since_start();
/// The most bytes held at once since the start, above what was held then:
/// the peak memory of a call, as far as it allocates with `operator new`.
[[nodiscard]] std::size_t peak_bytes_since_start();

template <class F>
std::size_t peak_bytes_of(F&& run) {
    start_counting_allocations();
    run();
    return peak_bytes_since_start();
}

template <class F>
std::size_t bytes_allocated_by(F&& run) {
    start_counting_allocations();
    run();
    return bytes_allocated_since_start();
}

}  // namespace tavrin_workflow::testing
