// Frames with the camera pass and the UI's pointer pass in them: a follow camera with damping,
// shake and a confiner over a scene of 500 objects, and a menu of 120 buttons tapped every frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/camera/FollowCamera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiService.hpp"

namespace {

using namespace engine;

// Gives the follow camera a target that never rests. The position is computed from the accumulated
// time rather than added to, so it stays within 40 units sideways and 10 up or down however many
// frames the benchmark runs.
class Wanderer : public Component {
public:
    float t = 0;
    void update() override {
        t += engine().time().deltaTime();
        transform().setPosition(Vec2{40 * std::sin(t * 0.3f), 10 * std::cos(t * 0.7f)});
    }
};

class Counter : public Component {
public:
    int clicks = 0;
    void onPointerClick() override { ++clicks; }
};

// The backend is declared before the engine, so it is destroyed after it and the raw pointer given
// to setBackend stays valid for the engine's whole life. Swapping the two members would break
// that.
struct Scene {
    Scene() {
        EngineOptions o = bench::engineOptions();
        engine = std::make_unique<Engine>(o);
        engine->setBackend(&backend);
    }
    HeadlessBackend backend{{1280, 720}};
    std::unique_ptr<Engine> engine;
};

// Runs ten frames ahead of the timed loop, so that first-frame work is not measured.
void settle(Engine& e) {
    for (int i = 0; i < 10; ++i) e.frame(1.0 / 60.0);
}

void BM_FrameWithFollowCamera(benchmark::State& state) {
    Scene s;
    Engine& e = *s.engine;
    GameObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    GameObject& player = e.createObject("Player");
    player.addComponent<Wanderer>();
    GameObject& area = e.createObject("Confiner");
    auto& shape = area.addComponent<BoxCollider2D>();
    // Narrower than the player's path: the shape reaches 30 to either side of its centre while the
    // player swings out to 40, so the target itself leaves the confiner.
    shape.setSize({60, 24});
    shape.setTrigger(true);
    GameObject& v = e.createObject("Follow Camera");
    auto& follow = v.addComponent<FollowCamera>();
    follow.setFollow(&player);
    follow.damping = {0.5f, 0.5f};
    follow.amplitudeGain = 3;
    follow.setBoundingShape(&shape);
    // Bare objects one unit apart, with no component added: they weigh on the frame by their
    // number alone.
    for (int i = 0; i < 500; ++i) e.createObject("Prop " + std::to_string(i)).transform().setPosition(Vec2{float(i), 0});
    settle(e);

    bench::measureFrames(state, e);
}
BENCHMARK(BM_FrameWithFollowCamera)->Unit(benchmark::kMicrosecond);

// 12 rows of 10 buttons, each with a label, under one canvas.
void buildMenu(Engine& e) {
    GameObject& root = e.createObject("Canvas");
    root.addComponent<Canvas>();
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 10; ++col) {
            GameObject& b = e.createObject("Button", &root);
            auto& button = b.addComponent<Button>();
            // Anchors and pivot all sit at the bottom left, so anchoredPosition is the button's
            // lower left corner. The last button starts at 10 + 9 * 126 = 1144, 10 + 11 * 58 = 648
            // and ends at 1264, 698, still inside 1280 x 720.
            button.anchorMin = button.anchorMax = {0, 0};
            button.pivot = {0, 0};
            button.sizeDelta = {120, 50};
            button.anchoredPosition = {10.0f + col * 126, 10.0f + row * 58};
            b.addComponent<Counter>();
            GameObject& label = e.createObject("Label", &b);
            auto& text = label.addComponent<Text>();
            // Anchors at opposite corners with a zero sizeDelta stretch the label over its whole
            // button.
            text.anchorMin = {0, 0};
            text.anchorMax = {1, 1};
            text.sizeDelta = {0, 0};
            text.setText("Button");
        }
}

void BM_FrameWithTapsOnAMenu(benchmark::State& state) {
    Scene s;
    Engine& e = *s.engine;
    buildMenu(e);
    settle(e);
    bench::measureFrames(state, e, [&](std::size_t i) {
        // A press and a release on the button at the bottom left, the first one made and so the
        // last one hit-tested.
        Vec2 at{10 + 60, 10 + 25};
        // Even i presses and odd i releases, so a full tap takes two frames. The point (70, 35) is
        // the middle of a button that spans 10 to 130 across and 10 to 60 up.
        e.input().queue({i % 2 ? InputEvent::Kind::PointerUp : InputEvent::Kind::PointerDown, at});
    });
}
BENCHMARK(BM_FrameWithTapsOnAMenu)->Unit(benchmark::kMicrosecond);

// Times the collecting of the widgets alone, with no frame run inside the loop. The vector lives
// outside the loop so that its storage can be reused from one pass to the next.
void BM_WidgetDrawList(benchmark::State& state) {
    Scene s;
    Engine& e = *s.engine;
    buildMenu(e);
    settle(e);
    std::vector<Widget*> widgets;
    for (auto _ : state) {
        UiService::of(e).collectWidgets(widgets);
        benchmark::DoNotOptimize(widgets.data());
    }
    state.counters["widgets"] = double(widgets.size());
}
BENCHMARK(BM_WidgetDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
