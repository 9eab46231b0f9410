// Frames of a scene that animates: doors opening and closing through their animation file (with
// the sound events that go with it), particle effects, looping sounds, and sprite bounds.
#include <benchmark/benchmark.h>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {

/// Opens and closes its door every `period` seconds, and fades its material.
class DoorDriver : public engine::Component {
public:
    float period = 1;
    float phase = 0;
    engine::Animator* anim = nullptr;
    engine::Material* mat = nullptr;
    // Looks both components up once, so that update() does no search per frame. update() uses the
    // pointers unchecked: an object with this driver needs an Animator and a Material.
    void start() override {
        anim = getComponent<engine::Animator>();
        mat = getComponent<engine::Material>();
    }
    void update() override {
        double t = engine().time().time() + phase;
        // The whole number of periods gone by picks the state, even for open and odd for closed.
        // With period 0.5 and t 1.2 that is int(2.4) = 2, open; at t 1.6 it is 3, closed. A full
        // cycle thus takes two periods.
        anim->setBool("Open", int(t / period) % 2 == 0);
        // The fraction of t climbs from 0 towards 1 and drops back each second, whatever the
        // period, so the material gets a new value even in frames where the door keeps its state.
        mat->setFloat("_FadeAmount", float(t - std::floor(t)));
    }
};

struct Scene {
    engine::Engine e;
    engine::HeadlessBackend backend{{1280, 720}};
    explicit Scene(const engine::EngineOptions& o) : e(o) { e.setBackend(&backend); }
};

void BM_FrameOfAnimatedScene(benchmark::State& state) {
    Scene s(bench::engineOptions());
    const int doors = int(state.range(0));
    for (int i = 0; i < doors; ++i) {
        engine::GameObject& o = s.e.createObject("Door " + std::to_string(i));
        // Rows of 40: door 57 stands at x 17, y 1.
        o.transform().setPosition(engine::Vec3{float(i % 40), float(i / 40), 0});
        o.addComponent<engine::SpriteRenderer>();
        o.addComponent<engine::Material>();
        o.addComponent<engine::AudioSource>();
        o.addComponent<engine::Animator>().setController("animations/door.json");
        auto& d = o.addComponent<DoorDriver>();
        // Seven periods from 0.5 to 1.1 s, and a phase of its own for each door, spread the
        // openings over many frames instead of piling them into one.
        d.period = 0.5f + float(i % 7) * 0.1f;
        d.phase = float(i) * 0.013f;
    }
    for (int i = 0; i < 20; ++i) {
        auto& p = s.e.createObject("Sparks " + std::to_string(i)).addComponent<engine::ParticleSystem>();
        // 100 particles a second that live one second make about 100 alive per system, some 2,000
        // in all, a level reached well within the settling frames.
        p.rateOverTime = 100;
        p.startLifetime = 1;
        p.gravity = {0, -9.8f};
    }
    for (int i = 0; i < 10; ++i) {
        auto& a = s.e.createObject("Hum " + std::to_string(i)).addComponent<engine::AudioSource>();
        a.setClip("hum");
        a.setLoop(true);
        a.play();
    }
    // 180 frames are 3 s, longer than the slowest door's full cycle of 2 * 1.1 = 2.2 s. A shorter
    // run would leave first-time work of some doors to the measured frames.
    for (int i = 0; i < 180; ++i) s.e.frame(1.0 / 60.0);  // settle: every door has opened and closed

    // Read after the setup and settling, so their allocations stay out of the average: 3
    // allocations over 600 frames would show as 0.005.
    std::size_t before = bench::allocationCount();
    std::size_t frames = 0;
    for (auto _ : state) {
        s.e.frame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / double(frames);
}
// Only the number of doors changes between the two runs; the 20 particle systems and 10 sounds
// stay, so the difference in time is the cost of 900 more doors.
BENCHMARK(BM_FrameOfAnimatedScene)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Times bounds() alone: no frame is run. Every sprite has its own rotation and the four sheet
// frames take turns, so the calls don't all repeat one case.
void BM_SpriteBounds(benchmark::State& state) {
    Scene s(bench::engineOptions());
    std::vector<engine::SpriteRenderer*> sprites;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject& o = s.e.createObject("Sprite");
        o.transform().setLocalRotation(float(i));
        auto& sr = o.addComponent<engine::SpriteRenderer>();
        sr.picture = "pictures/door_sheet.png";
        sr.frameSize = {32, 48};
        sr.frame = i % 4;
        sprites.push_back(&sr);
    }
    std::size_t before = bench::allocationCount();
    std::size_t iterations = 0;
    for (auto _ : state) {
        float area = 0;
        for (auto* sr : sprites) {
            engine::Vec3 size = sr->bounds().size();
            area += size.x * size.y;
        }
        // Marks the sum as used; otherwise the compiler could drop the additions, and any of the
        // calls it can see through.
        benchmark::DoNotOptimize(area);
        ++iterations;
    }
    // One iteration asks all 1,000 sprites for their bounds, so dividing by iterations gives
    // allocations per 1,000 calls.
    state.counters["allocs_per_1000"] = double(bench::allocationCount() - before) / double(iterations);
}
BENCHMARK(BM_SpriteBounds)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
