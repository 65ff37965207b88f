/*
 * Replaces the global operator new and delete with malloc and free, adding one to a shared atomic
 * count per request.
 */
#include "bench/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace mq::bench {
std::atomic<long long>& AllocationCount() {
    static std::atomic<long long> count{0};
    return count;
}
} // namespace mq::bench

void* operator new(std::size_t size) {
    mq::bench::AllocationCount().fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would end in bad_alloc here, so size 0 asks for 1 byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
