#include "support/allocations.h"

#include <atomic>
#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocated{0};
// Held bytes as the allocator sizes blocks, so that a free subtracts what its
// allocation added whichever form of delete is called.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> held_at_start{0};
std::atomic<std::size_t> peak{0};

void release(void* block) noexcept {
    if (block) held.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

namespace {

void* allocate(std::size_t size) noexcept {
    allocated.fetch_add(size, std::memory_order_relaxed);
    void* block = std::malloc(size ? size : 1);
    if (block) {
        const std::size_t now = held.fetch_add(malloc_usable_size(block), std::memory_order_relaxed) +
                                malloc_usable_size(block);
        std::size_t seen = peak.load(std::memory_order_relaxed);
        while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
    }
    return block;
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
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }

namespace tavrin_workflow::testing {

void start_counting_allocations() {
    allocated.store(0, std::memory_order_relaxed);
    held_at_start.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed);
    peak.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

std::size_t bytes_allocated_since_start() { return allocated.load(std::memory_order_relaxed); }

std::size_t peak_bytes_since_start() {
    const std::size_t start = held_at_start.load(std::memory_order_relaxed);
    const std::size_t top = peak.load(std::memory_order_relaxed);
    return top > start ? top - start : 0;
}

}  // namespace tavrin_workflow::testing
