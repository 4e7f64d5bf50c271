#pragma once
// Heap allocations of the benchmark process: every replaceable operator new is counted.
#include <cstdint>

namespace tarn::bench {

// Allocations made so far by this process through operator new.
uint64_t AllocationCount();

}  // namespace tarn::bench
