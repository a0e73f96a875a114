/*
 * Replaces the global allocation functions so that each request adds its size to one atomic total
 * before malloc serves it. The two testing functions reset and read that total, so a measurement
 * is the bytes requested between the two calls, by whichever thread. Freeing subtracts nothing: a
 * block allocated and released inside the span still counts in full.
 */
#include "support/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocated{0};

}  // namespace

namespace {

void* allocate(std::size_t size) noexcept {
    allocated.fetch_add(size, std::memory_order_relaxed);
    // malloc(0) may return null, which allocate_or_throw would report as exhausted memory, so an
    // empty request takes one byte while adding 0 to the total.
    return std::malloc(size ? size : 1);
}

void* allocate_or_throw(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}

}  // namespace

// Every unaligned form is replaced, so that whatever the library allocates is
// counted and freed by the same pair (the sanitizers check that it is).
void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace tavrin_workflow::testing {

void start_counting_allocations() { allocated.store(0, std::memory_order_relaxed); }

std::size_t bytes_allocated_since_start() { return allocated.load(std::memory_order_relaxed); }

}  // namespace tavrin_workflow::testing
