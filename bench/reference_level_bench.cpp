// The reference level (ReferenceLevel.hpp): a whole frame of our engine, its scripts and its
// physics with the triggers' contacts, against the same bodies stepped by Box2D alone. The
// engine's frame is meant to cost at most 1.1 times the twin's, with no heap allocation once the
// level runs.
#include <benchmark/benchmark.h>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "Box2dTwin.hpp"
#include "ReferenceLevel.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics/Physics.hpp"

namespace {

using namespace engine;
using namespace reference_level;

/// An actor's script: walks with the others, back and forth, as the twin's loop does.
class Walker : public Component {
public:
    long* steps = nullptr;
    Ref<Rigidbody2D> body;
    void start() override { body = getComponent<Rigidbody2D>(); }
    void fixedUpdate() override {
        if (Rigidbody2D* rb = body.get()) rb->setVelocity({walkVelocity(*steps), rb->velocity().y});
    }
};

/// Counts the trigger contacts it hears, so that the level provably does the triggers' work.
class Zone : public Component {
public:
    int* inside = nullptr;
    void onTriggerEnter(Collider&) override { ++*inside; }
    void onTriggerExit(Collider&) override { --*inside; }
};

/// Advances the script's step count once per physics step, before the walkers read it.
class Clock : public Component {
public:
    long steps = 0;
    void fixedUpdate() override { ++steps; }
};

class Level {
public:
    Level() : engine_(bench::engineOptions()) {
        engine_.setBackend(&backend_);
        Clock& clock = engine_.createObject("Clock").addComponent<Clock>();
        clock.steps = -1;  // the first step reads 0, as the twin's
        steps_ = &clock.steps;
        for (const Box& b : statics()) {
            GameObject& o = engine_.createObject("Static");
            o.transform().setPosition(Vec3{b.x, b.y, 0});
            o.addComponent<BoxCollider2D>().setSize({b.w, b.h});
        }
        for (const Box& b : triggers()) {
            GameObject& o = engine_.createObject("Zone");
            o.transform().setPosition(Vec3{b.x, b.y, 0});
            auto& c = o.addComponent<BoxCollider2D>();
            c.setSize({b.w, b.h});
            c.setTrigger(true);
            o.addComponent<Zone>().inside = &inside_;
        }
        for (const Actor& a : actors()) {
            GameObject& o = engine_.createObject("Actor");
            o.transform().setPosition(Vec3{a.x, a.y, 0});
            o.addComponent<BoxCollider2D>().setSize({kActorW, kActorH});
            o.addComponent<Rigidbody2D>();
            o.addComponent<Walker>().steps = steps_;
            if (a.cone) {
                GameObject& cone = engine_.createObject("Cone", &o);
                cone.transform().setLocalPosition({kConeAhead, 0, 0});
                auto& c = cone.addComponent<BoxCollider2D>();
                c.setSize({kConeW, kConeH});
                c.setTrigger(true);
                cone.addComponent<Zone>().inside = &inside_;
            }
        }
        // Land, and walk a whole round there and back, through the zones.
        for (int i = 0; i < 600; ++i) engine_.frame(1.0 / 60.0);
    }
    Engine& engine() { return engine_; }
    int inside() const { return inside_; }

private:
    Engine engine_;
    HeadlessBackend backend_{{1280, 720}};
    long* steps_ = nullptr;
    int inside_ = 0;
};

void BM_ReferenceLevelFrame(benchmark::State& state) {
    Level level;
    bench::measureFrames(state, level.engine());
    state.counters["trigger_contacts"] = level.inside();
}
BENCHMARK(BM_ReferenceLevelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void twinFrames(benchmark::State& state, bool sensors) {
    Box2dTwin twin(sensors);
    for (int i = 0; i < 600; ++i) twin.frame();
    std::size_t before = bench::allocationCount(), frames = 0;
    for (auto _ : state) {
        twin.frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / double(frames ? frames : 1);
    state.counters["sensor_contacts"] = twin.touchingSensors();
}

// The same bodies, the triggers as Box2D's sensors.
void BM_ReferenceLevelBox2dTwin(benchmark::State& state) { twinFrames(state, true); }
BENCHMARK(BM_ReferenceLevelBox2dTwin)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The solid bodies alone: Box2D stepping what our frame steps, with no trigger work at all.
void BM_ReferenceLevelBox2dSolids(benchmark::State& state) { twinFrames(state, false); }
BENCHMARK(BM_ReferenceLevelBox2dSolids)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
