#pragma once
// Counts heap allocations so benchmarks can report allocations per frame.
#include <atomic>
#include <cstddef>

namespace mq::bench {
std::atomic<long long>& AllocationCount();
} // namespace mq::bench
