// Physics of a busy level: 200 dynamic bodies walking on the ground past 50 trigger zones.
// One world step (with its contacts), and the tap pick over the same scene.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics/Physics.hpp"

namespace {

using namespace engine;

class BusyLevel {
public:
    static constexpr int kWalkers = 200;
    static constexpr int kTriggers = 50;

    /// Walkers keep walking; resting ones stand still, and Box2D lets them sleep.
    explicit BusyLevel(bool walking = true) : engine_(bench::engineOptions()), walking_(walking) {
        engine_.setBackend(&backend_);
        GameObject& ground = engine_.createObject("Ground");
        ground.transform().setPosition(Vec3{150, -0.5f, 0});
        ground.addComponent<BoxCollider2D>().setSize({320, 1});
        for (int i = 0; i < kTriggers; ++i) {
            GameObject& zone = engine_.createObject("Zone " + std::to_string(i));
            zone.transform().setPosition(Vec3{3.0f + 6.0f * float(i), 1, 0});
            auto& c = zone.addComponent<BoxCollider2D>();
            c.setSize({2, 2});
            c.setTrigger(true);
        }
        for (int i = 0; i < kWalkers; ++i) {
            GameObject& walker = engine_.createObject("Walker " + std::to_string(i));
            walker.transform().setPosition(Vec3{1.5f * float(i), 0.45f, 0});
            walker.addComponent<BoxCollider2D>().setSize({0.8f, 0.9f});
            walkers_.push_back(&walker.addComponent<Rigidbody2D>());
        }
        for (int i = 0; i < 100; ++i) step();  // land, and walk into the zones
    }

    /// What the walkers' behaviours do every physics step, then the step itself.
    void step() {
        // Back and forth, all in the same direction, so that they walk without bumping.
        float speed = (steps_ / 150) % 2 == 0 ? 1.5f : -1.5f;
        if (walking_)
            for (Rigidbody2D* rb : walkers_) rb->setVelocity({speed, rb->velocity().y});
        PhysicsWorld::of(engine_).physicsStep(0.02f);
        ++steps_;
    }

    PhysicsWorld& world() { return PhysicsWorld::of(engine_); }
    Rigidbody2D& walker(std::size_t i) { return *walkers_[i % walkers_.size()]; }

private:
    Engine engine_;
    HeadlessBackend backend_{{1280, 720}};
    bool walking_;
    std::vector<Rigidbody2D*> walkers_;
    int steps_ = 0;
};

// Every body awake and touching the ground: Box2D's own step is most of it.
void BM_PhysicsStep(benchmark::State& state) {
    BusyLevel level;
    std::size_t before = bench::allocationCount();
    std::size_t steps = 0;
    for (auto _ : state) {
        level.step();
        ++steps;
    }
    state.counters["allocs_per_step"] = double(bench::allocationCount() - before) / double(steps);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same level with every body standing still: Box2D lets them sleep, the triggers are
// still checked every step.
void BM_PhysicsStepResting(benchmark::State& state) {
    BusyLevel level(false);
    for (int i = 0; i < 100; ++i) level.step();  // time to fall asleep
    for (auto _ : state) level.step();
}
BENCHMARK(BM_PhysicsStepResting)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Taps along the level: on zones, on walkers, on both, on the ground and on nothing.
std::vector<Vec2> taps() {
    std::vector<Vec2> out;
    for (int i = 0; i < 64; ++i) out.push_back({float(i) * 4.7f, i % 3 == 0 ? -0.2f : 0.4f + float(i % 4) * 0.5f});
    return out;
}

// The pick itself, in a frame where nothing moved since the last step.
void BM_TapPick(benchmark::State& state) {
    BusyLevel level;
    std::vector<Vec2> points = taps();
    std::size_t i = 0, hits = 0;
    std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        Collider* c = level.world().pick(points[i++ % points.size()]);
        hits += c != nullptr;
        benchmark::DoNotOptimize(c);
    }
    state.counters["hit_ratio"] = double(hits) / double(i);
    state.counters["allocs_per_pick"] = double(bench::allocationCount() - before) / double(i);
}
BENCHMARK(BM_TapPick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The pick after a behaviour moved something: it first brings every body up to its transform.
void BM_TapPickAfterAMove(benchmark::State& state) {
    BusyLevel level;
    std::vector<Vec2> points = taps();
    std::size_t i = 0;
    for (auto _ : state) {
        Rigidbody2D& rb = level.walker(i);
        rb.transform().setPosition(rb.transform().position() + Vec3{0.001f, 0, 0});
        benchmark::DoNotOptimize(level.world().pick(points[i++ % points.size()]));
    }
}
BENCHMARK(BM_TapPickAfterAMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
