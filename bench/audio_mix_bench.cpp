// Mixing the game's sound: a frame's worth (1/60 s) of two looping music tracks in the middle of
// a cross-fade, and a dozen effects starting, overlapping and ending, at the mixer's rate. The
// mixer runs on the sound device's thread, where a heap allocation could stall the sound; it
// must make none. Counted are C++ allocations and, outside the sanitizer build, every malloc of
// the process too (the decoders are C).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "AllocationCounter.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/core/Log.hpp"

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizers keep malloc for themselves; elsewhere glibc's own entry points do the work.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}
namespace {
std::atomic<std::size_t> g_mallocs{0};
}
extern "C" void* malloc(std::size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n) {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
#define COUNTS_MALLOC 1
#endif

namespace {

std::size_t mallocCount() {
#ifdef COUNTS_MALLOC
    return g_mallocs.load(std::memory_order_relaxed);
#else
    return 0;
#endif
}

engine::AudioClip clip(const std::string& relative) {
    engine::AudioClip c;
    std::string error;
    std::filesystem::path file = std::filesystem::path(GAME_CONTENT_DIR) / relative;
    engine::AudioClip::readHeader(file, c, error);
    c.name = file.stem().string();
    c.file = file;
    return c;
}

/// The longest Vorbis clips the game ships, for the music's part: its tracks when they are there.
std::vector<engine::AudioClip> musicClips() {
    std::vector<engine::AudioClip> out;
    std::error_code ec;
    for (const char* name : {"sounds/music/music_second_part.ogg", "sounds/music/music_escape.ogg"})
        if (std::filesystem::exists(std::filesystem::path(GAME_CONTENT_DIR) / name, ec)) out.push_back(clip(name));
    while (out.size() < 2) out.push_back(clip("sounds/hum.ogg"));
    return out;
}

void BM_MixFrame(benchmark::State& state) {
    engine::Log log;
    log.setEcho(false);
    engine::AudioMixer mixer(log);
    const std::size_t frame = std::size_t(mixer.sampleRate() / 60);
    std::vector<float> out(frame * 2);
    auto music = musicClips();
    engine::AudioClip door = clip("sounds/doors/door.ogg"), hit = clip("sounds/player/hit.ogg"), hum = clip("sounds/hum.ogg");
    mixer.play(1, music[0], 0.6f, true);
    mixer.play(2, music[1], 0.4f, true);
    mixer.play(3, hum, 0.5f, true);
    engine::VoiceId next = 10;
    // Effects start while the music plays, off the mixing thread as the game starts them; what
    // is measured is the mixing alone.
    auto effects = [&](std::size_t i) {
        if (i % 7 == 0) mixer.playOneShot(next++, i % 14 ? door : hit, 0.8f);
        mixer.setVolume(1, 0.6f - 0.5f * float(i % 120) / 120.0f);
        mixer.setVolume(2, 0.4f + 0.5f * float(i % 120) / 120.0f);
    };
    // Settle: every decoder has warmed up, every voice slot has been used.
    for (std::size_t i = 0; i < 600; ++i) {
        effects(i);
        mixer.mix(out.data(), frame);
    }
    std::size_t news = 0, mallocs = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        effects(frames);
        std::size_t n0 = bench::allocationCount(), m0 = mallocCount();
        state.ResumeTiming();
        mixer.mix(out.data(), frame);
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        news += bench::allocationCount() - n0;
        mallocs += mallocCount() - m0;
        ++frames;
        state.ResumeTiming();
    }
    state.counters["voices"] = double(mixer.audibleCount());
    state.counters["allocs_per_frame"] = double(news) / double(frames ? frames : 1);
#ifdef COUNTS_MALLOC
    state.counters["mallocs_per_frame"] = double(mallocs) / double(frames ? frames : 1);
#endif
}
BENCHMARK(BM_MixFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
