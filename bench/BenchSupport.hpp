#pragma once
// What the benchmarks share: an engine on the shipped content with a quiet log and a scratch data
// folder, and a loop that runs frames and reports the heap allocations made per frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "AllocationCounter.hpp"
#include "engine/core/Engine.hpp"
#include "engine/storage/BackgroundWriter.hpp"

namespace bench {

/// A scratch data folder of this process's own, removed when it ends: benchmarks run side by side
/// must not save into, or clear, each other's folder.
inline const std::filesystem::path& scratchDataDir() {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vovodevoru-bench-" + std::to_string(::getpid()));
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

inline engine::EngineOptions engineOptions() {
    engine::EngineOptions o;
    o.contentDir = GAME_CONTENT_DIR;
    o.dataDir = scratchDataDir();
    o.echoLog = false;
    return o;
}

/// Lets the files the warm-up saved (the scene's start saves the game) reach the disk, so that
/// the writer's thread does not allocate while the frames are counted.
inline void settleWrites(engine::Engine& e) { e.fileWriter().flush(); }

/// `beforeFrame(i)` runs ahead of frame i (scripted input, a shake); it must not allocate.
template <class F>
void measureFrames(benchmark::State& state, engine::Engine& e, F&& beforeFrame) {
    settleWrites(e);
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
