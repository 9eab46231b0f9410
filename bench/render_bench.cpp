// One offscreen frame at 1280 x 720 with the SDL software renderer: a tile map behind 300
// sprites (pictures, frames of a sheet, plain shapes, a few turned, mirrored or with material
// looks) and 20 UI texts over them.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "AllocationCounter.hpp"
#include "BenchSupport.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Random.hpp"

namespace {

using nlohmann::json;

// Builds one scene object whose traits each hang on a different modulus of i, so they overlap:
// sprite 0 is a checker picture, turned 15 degrees, mirrored and with a material. The position
// takes two draws from the shared generator and a plain shape two more, so the order of calls
// decides where every later sprite lands.
json sprite(int i, engine::Random& random) {
    json pos = {random.range(-8.5f, 8.5f), random.range(-4.5f, 4.5f), 0};
    json r;
    switch (i % 3) {
        case 0: r = {{"picture", "pictures/checker.png"}, {"pixelsPerUnit", 48}}; break;
        // Only i = 1, 4, 7, 10 and so on come here, and i % 4 still reaches all four frames: 1, 0,
        // 3, 2.
        case 1: r = {{"picture", "pictures/door_sheet.png"}, {"frameSize", {32, 48}}, {"frame", i % 4}, {"pixelsPerUnit", 48}}; break;
        default:
            r = {{"size", {0.6, 0.6}}, {"color", {random.range(0.2f, 1.0f), random.range(0.2f, 1.0f), 0.5, 1}},
                 {"shape", i % 2 ? "Ellipse" : "Rectangle"}};
    }
    // Set after the switch because each case assigns r as a whole and would wipe out earlier keys.
    r["type"] = "SpriteRenderer";
    r["sortingOrder"] = i % 5;
    json o = {{"name", "Sprite " + std::to_string(i)}, {"position", pos}, {"components", {r}}};
    // Multiples of 10 turn by 15, 25 or 35: sprite 20 gives 15 + 20 = 35.
    if (i % 10 == 0) o["rotation"] = 15 + i % 30;
    if (i % 7 == 0) o["scale"] = {-1, 1, 1};
    if (i % 25 == 0) o["components"].push_back({{"type", "Material"}, {"floats", {{"_OutlineAlpha", 1}, {"_Glow", 4}}}});
    return o;
}

// Lays the texts out in two columns of ten rows, with i / 2 as a whole-number row. Text 19 sits at
// x = 660, y = -20 - 9 * 68 = -632; the 68 step leaves 8 between boxes 60 high.
json texts() {
    json children = json::array();
    for (int i = 0; i < 20; ++i)
        children.push_back({{"name", "Text " + std::to_string(i)},
                            {"components",
                             {{{"type", "Text"},
                               {"anchorMin", {0, 1}},
                               {"anchorMax", {0, 1}},
                               {"pivot", {0, 1}},
                               {"anchoredPosition", {20 + (i % 2) * 640, -20 - (i / 2) * 68}},
                               {"sizeDelta", {600, 60}},
                               {"text", "Configurações " + std::to_string(i) + ": Ação, Começar"},
                               {"fontSize", 22 + i % 3 * 4},
                               {"color", {1, 1, 1, 1}}}}}});
    // The extra brace level keeps "components" an array holding one object; with one level fewer,
    // the JSON library would read the pair as the object itself.
    return {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}};
}

void BM_OffscreenFrame(benchmark::State& state) {
    engine::Engine e(bench::engineOptions());
    engine::SdlBackend::Options bo;
    bo.offscreen = true;
    bo.audio = false;
    std::string error;
    auto backend = engine::SdlBackend::create(e, bo, error);
    if (!backend) {
        state.SkipWithError(("no offscreen backend: " + error).c_str());
        return;
    }
    e.setBackend(backend.get());

    // A fixed seed gives each repetition the same layout, so their times can be compared.
    engine::Random random(7);
    json objects = json::array();
    objects.push_back({{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}});
    // Order -10 puts the map below the sprites, whose orders run from 0 to 4.
    objects.push_back({{"name", "Level"},
                       {"position", {-9, 3.6, 1}},
                       {"scale", {0.9, 0.9, 1}},
                       {"components", {{{"type", "Tilemap"}, {"map", "tilemaps/sample.tmj"}, {"sortingOrder", -10}}}}});
    for (int i = 0; i < 300; ++i) objects.push_back(sprite(i, random));
    objects.push_back(texts());
    e.content().addScene("Bench", {{"objects", objects}});
    if (!e.loadSceneNow("Bench")) {
        state.SkipWithError("the scene was refused");
        return;
    }
    for (int i = 0; i < 10; ++i) e.frame(1.0 / 60.0);  // pictures and texts read, caches warm

    bench::measureFrames(state, e);
    // The backend is declared after the engine and so destroyed before it; detaching it here keeps
    // the engine from holding a dead pointer during its own destruction.
    e.setBackend(nullptr);
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
