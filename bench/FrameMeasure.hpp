#pragma once
// Runs a benchmark's frames on an engine and reports the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "AllocationCounter.hpp"
#include "engine/core/Engine.hpp"

namespace bench {

/// `beforeFrame(i)` runs ahead of frame i (scripted input, a shake); it must not allocate.
template <class F>
void measureFrames(benchmark::State& state, engine::Engine& e, F&& beforeFrame) {
    std::size_t before = allocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        beforeFrame(frames);
        e.frame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocationCount() - before) / double(frames ? frames : 1);
}

inline void measureFrames(benchmark::State& state, engine::Engine& e) {
    measureFrames(state, e, [](std::size_t) {});
}

}  // namespace bench
