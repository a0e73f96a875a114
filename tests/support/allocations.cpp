#include "support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocated{0};

}  // namespace

void* operator new(std::size_t size) {
    allocated.fetch_add(size, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace tavrin_workflow::testing {

void start_counting_allocations() { allocated.store(0, std::memory_order_relaxed); }

std::size_t bytes_allocated_since_start() { return allocated.load(std::memory_order_relaxed); }

}  // namespace tavrin_workflow::testing
