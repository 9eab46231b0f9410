// Peak memory of the game offscreen at 1280 x 720, as the process's high-water mark: the menu,
// then the Tutorial played for a while with the player walking in its hidden look. A program of
// its own, since a process has one peak and the other benchmarks would raise it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "game/player/PlayerController.hpp"

namespace {

/// A line of /proc/self/status in megabytes ("VmHWM", "VmRSS"); 0 where there is none.
double statusMegabytes(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

void BM_PeakMemoryOffscreen(benchmark::State& state) {
    for (auto _ : state) {
        engine::Engine e(bench::engineOptions());
        engine::SdlBackend::Options o;
        o.offscreen = true;
        o.audio = false;
        std::string error;
        auto backend = engine::SdlBackend::create(e, o, error);
        if (!backend) {
            state.SkipWithError(("no offscreen backend: " + error).c_str());
            return;
        }
        e.setBackend(backend.get());
        if (!e.loadSceneNow("Menu")) {
            state.SkipWithError("the menu did not load");
            return;
        }
        for (int i = 0; i < 120; ++i) e.frame(1.0 / 60.0);
        if (!e.loadSceneNow("Tutorial")) {
            state.SkipWithError("the Tutorial did not load");
            return;
        }
        bool right = true;
        for (int i = 0; i < 1200; ++i) {
            auto* p = e.find("Player")->getComponent<game::PlayerController>();
            p->Hiding = i > 300;
            if (p->playerState == game::PlayerController::PlayerState::IDLE) {
                engine::Vec2 at = p->transform().position().xy() + engine::Vec2{right ? 8.0f : -8.0f, 0};
                engine::Vec2 screen = engine::Camera::main(e)->worldToScreen(engine::Vec3{at, 0});
                e.input().queue({engine::InputEvent::Kind::PointerDown, screen});
                e.input().queue({engine::InputEvent::Kind::PointerUp, screen});
                right = !right;
            }
            e.frame(1.0 / 60.0);
        }
        state.counters["peak_MB"] = statusMegabytes("VmHWM");
        state.counters["resident_MB"] = statusMegabytes("VmRSS");
        e.setBackend(nullptr);
    }
}
BENCHMARK(BM_PeakMemoryOffscreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
