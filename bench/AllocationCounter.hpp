#pragma once
// Counts heap allocations made by this process, so that benchmarks can report allocations per
// frame next to the time per frame.
#include <cstddef>

namespace bench {
std::size_t allocationCount();
}
