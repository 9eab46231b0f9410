// One frame of a scene with 1,000 objects, each with a per-frame component.
#include <benchmark/benchmark.h>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"

namespace {

class Spinner : public engine::Component {
public:
    float speed = 90;
    void update() override {
        auto& t = transform();
        // At speed 90 a frame of 1/60 s adds 1.5 to the angle. Each object's transform is written
        // every frame, so none of the 1,000 sits idle while the frame is timed.
        t.setLocalRotation(t.localRotation() + speed * engine().time().deltaTime());
    }
};

void BM_FrameOf1000Objects(benchmark::State& state) {
    engine::Engine e(bench::engineOptions());
    engine::HeadlessBackend backend({1280, 720});
    e.setBackend(&backend);
    // Setup stays outside the measured part: creating the objects, their names and components
    // costs far more than a frame.
    for (int i = 0; i < 1000; ++i) e.createObject("Spinner " + std::to_string(i)).addComponent<Spinner>();
    for (int i = 0; i < 10; ++i) e.frame(1.0 / 60.0);  // settle: starts, order, buffers

    bench::measureFrames(state, e);
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
