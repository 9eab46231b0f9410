// Levels laid out in Tiled: a scene object that names a map gets the map's object layers as
// children, placed, typed and checked like a scene file's objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/tilemap/Tilemap.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::fixture;
using testing_support::ScratchDir;
using testing_support::TestEngine;
namespace fs = std::filesystem;

namespace {

enum class BeaconMode { OFF, ON, BLINKING };
ENGINE_ENUM_NAMES(BeaconMode, {"OFF", 0}, {"ON", 1}, {"BLINKING", 2})

// A component with a field of each kind a map property sets.
class Beacon : public Component {
public:
    Ref<GameObject> target;
    Ref<Beacon> shade;
    Color tint;
    std::string sound;
    int count = 0;
    float range = 1;
    bool lit = false;
    Vec2 aim;
    BeaconMode mode = BeaconMode::OFF;
    static void describe(TypeBuilder<Beacon>& type) {
        type.field("target", &Beacon::target)
            .field("shade", &Beacon::shade)
            .field("tint", &Beacon::tint)
            .field("sound", &Beacon::sound)
            .field("count", &Beacon::count)
            .field("range", &Beacon::range)
            .field("lit", &Beacon::lit)
            .field("aim", &Beacon::aim)
            .field("mode", &Beacon::mode);
    }
};
ENGINE_REGISTER_COMPONENT(Beacon)

nlohmann::json levelScene(const std::string& map = "tilemaps/objects.tmj") {
    return {{"objects",
             {{{"name", "Level"},
               {"position", {10, 20}},
               {"map", map},
               {"components", {{{"type", "Tilemap"}, {"map", map}}}},
               {"children",
                {{{"name", "Props/Lamps/LampA"}, {"components", {{{"type", "Beacon"}, {"count", 9}}}}},
                 {{"name", "Exit"}, {"position", {1, 1}}}}}},
              {{"name", "Watcher"},
               {"components", {{{"type", "Beacon"}, {"target", "Level/Props/Lamps/LampB"}}}}}}}};
}

nlohmann::json readFixtureMap() {
    std::ifstream in(fixture("tilemaps/objects.tmj"));
    return nlohmann::json::parse(in);
}

/// A content folder holding a copy of the fixture map (changed by `edit`), its tileset picture
/// and the Lamp template.
struct MapFolder {
    ScratchDir dir;
    explicit MapFolder(const std::function<void(nlohmann::json&)>& edit) {
        for (const char* sub : {"tilemaps", "pictures", "templates"}) fs::create_directories(dir.path() / sub);
        fs::copy_file(fixture("pictures/blocks.png"), dir.path() / "pictures/blocks.png");
        fs::copy_file(fixture("templates/Lamp.json"), dir.path() / "templates/Lamp.json");
        nlohmann::json map = readFixtureMap();
        edit(map);
        std::ofstream(dir.path() / "tilemaps/objects.tmj") << map.dump(2);
    }
};

/// The Tiled object with this id, wherever it sits in the map.
nlohmann::json& tiledObject(nlohmann::json& map, int id) {
    std::function<nlohmann::json*(nlohmann::json&)> search = [&](nlohmann::json& layers) -> nlohmann::json* {
        for (auto& l : layers) {
            if (l.contains("layers"))
                if (auto* found = search(l["layers"])) return found;
            if (l.contains("objects"))
                for (auto& o : l["objects"])
                    if (o["id"] == id) return &o;
        }
        return nullptr;
    };
    auto* o = search(map["layers"]);
    if (!o) throw std::runtime_error("no object " + std::to_string(id) + " in the fixture map");
    return *o;
}

nlohmann::json& tiledProperty(nlohmann::json& object, const std::string& name) {
    for (auto& p : object["properties"])
        if (p["name"] == name) return p;
    throw std::runtime_error("no property " + name + " in the fixture map");
}

void expectNear(Vec3 seen, Vec2 expected, const char* what) {
    EXPECT_NEAR(seen.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(seen.y, expected.y, 1e-4f) << what;
}

TEST(MapObjects, ObjectLayersBecomeChildrenPlacedAndTypedAsTheMapSays) {
    TestEngine t;
    t.loadJson("Map Level", levelScene());
    ASSERT_EQ(t->activeSceneName(), "Map Level") << t->log().lines().back().text;
    GameObject* level = t->find("Level");
    ASSERT_NE(level, nullptr);

    // Object layers and groups in map order; tile layers and tile-only groups make no object;
    // the scene file's own new child comes after them.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < level->childCount(); ++i) names.push_back(level->child(i).name());
    EXPECT_EQ(names, (std::vector<std::string>{"Markers", "Props", "Hidden", "Exit"}));
    EXPECT_NE(level->getComponent<Tilemap>(), nullptr);

    // A point: one tile is one unit, y up, from the map's top-left corner.
    GameObject* spawn = level->findChild("Markers/Spawn");
    ASSERT_NE(spawn, nullptr);
    expectNear(spawn->transform().position(), {12, 15}, "Spawn");
    EXPECT_EQ(spawn->componentCount(), 0u);

    // A rectangle without a class: placed at its bottom centre, with a collider of its size;
    // its properties set the object's tag and layer and make the collider a trigger.
    GameObject* zone = level->findChild("Markers/Zone");
    ASSERT_NE(zone, nullptr);
    expectNear(zone->transform().position(), {14, 17}, "Zone");
    EXPECT_EQ(zone->tag(), "Zone");
    EXPECT_EQ(zone->layer(), 2);
    auto* zoneBox = zone->getComponent<BoxCollider2D>();
    ASSERT_NE(zoneBox, nullptr);
    EXPECT_EQ(zoneBox->size, (Vec2{2, 1}));
    EXPECT_EQ(zoneBox->offset, (Vec2{0, 0.5f}));
    EXPECT_TRUE(zoneBox->isTrigger);

    // A class names the template; the group's offset moves its layers.
    GameObject* props = level->findChild("Props");
    ASSERT_NE(props, nullptr);
    expectNear(props->transform().localPosition(), {1, 0}, "Props");
    GameObject* lampA = level->findChild("Props/Lamps/LampA");
    ASSERT_NE(lampA, nullptr);
    expectNear(lampA->transform().position(), {11.5f, 14}, "LampA");
    EXPECT_EQ(lampA->tag(), "Light");  // the template's
    EXPECT_EQ(lampA->layer(), 3);
    EXPECT_NE(lampA->findChild("Glow"), nullptr);
    // The rectangle sizes the template's own collider, which stays a trigger.
    std::vector<BoxCollider2D*> boxes;
    lampA->getComponentsInChildren(boxes);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->size, (Vec2{1, 2}));
    EXPECT_EQ(boxes[0]->offset, (Vec2{0, 1}));
    EXPECT_TRUE(boxes[0]->isTrigger);
    // Each kind of property, on top of the template's values; the scene file has the last word.
    auto* a = lampA->getComponent<Beacon>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 9);                   // 3 in the map, 9 in the scene file
    EXPECT_FALSE(a->lit);                     // bool
    EXPECT_FLOAT_EQ(a->range, 4.5f);          // float
    EXPECT_EQ(a->sound, "sounds/tone.ogg");  // file: relative to the map, as a content path
    EXPECT_EQ(a->target.get(), spawn);       // object
    EXPECT_NEAR(a->tint.r, 1, 1e-4f);        // colour, alpha first in Tiled
    EXPECT_NEAR(a->tint.g, 0, 1e-4f);
    EXPECT_NEAR(a->tint.a, 128.0f / 255.0f, 1e-4f);

    // Rotated and hidden: turned about the rectangle's top-left corner, and inactive. A class
    // property sets its component's fields from its members.
    GameObject* lampB = level->findChild("Props/Lamps/LampB");
    ASSERT_NE(lampB, nullptr);
    EXPECT_FALSE(lampB->activeSelf());
    expectNear(lampB->transform().position(), {11, 17.5f}, "LampB");
    EXPECT_FLOAT_EQ(lampB->transform().localRotation(), -90);
    auto* b = lampB->getComponent<Beacon>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->aim, (Vec2{1, -1}));        // a vector from a class's x and y
    EXPECT_EQ(b->mode, BeaconMode::BLINKING);
    EXPECT_EQ(b->shade.get(), a);            // an object member refers to a component
    EXPECT_NEAR(b->tint.g, 1, 1e-4f);
    EXPECT_NEAR(b->tint.r, 0, 1e-4f);
    EXPECT_FLOAT_EQ(b->range, 2.5f);         // left as the template has it
    EXPECT_TRUE(b->lit);

    // A point without a class gets the components its properties name, and no collider.
    GameObject* crate = level->findChild("Props/Lamps/Crate");
    ASSERT_NE(crate, nullptr);
    expectNear(crate->transform().position(), {16, 14}, "Crate");
    ASSERT_NE(crate->getComponent<SpriteRenderer>(), nullptr);
    EXPECT_EQ(crate->getComponent<SpriteRenderer>()->sortingOrder, 5);
    EXPECT_EQ(crate->getComponent<BoxCollider2D>(), nullptr);

    // A hidden layer is an inactive object; other objects refer to map objects by scene path.
    GameObject* hidden = level->findChild("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_NE(hidden->findChild("Ghost"), nullptr);
    EXPECT_EQ(t->find("Watcher")->getComponent<Beacon>()->target.get(), lampB);
}

TEST(MapObjects, MovingAnObjectInTheMapMovesItInTheGame) {
    MapFolder moved([](nlohmann::json& map) {
        tiledObject(map, 1)["x"] = 64 + 3 * 32;  // Spawn: three tiles right
        tiledObject(map, 3)["x"] = 0 + 2 * 32;   // LampA: two tiles right, one up, twice as tall
        tiledObject(map, 3)["y"] = 128 - 32 - 64;
        tiledObject(map, 3)["height"] = 128;
    });
    TestEngine t(moved.dir.path());
    t.loadJson("Moved", levelScene());
    ASSERT_EQ(t->activeSceneName(), "Moved") << t->log().lines().back().text;
    expectNear(t->find("Level/Markers/Spawn")->transform().position(), {15, 15}, "Spawn");
    GameObject* lampA = t->find("Level/Props/Lamps/LampA");
    expectNear(lampA->transform().position(), {13.5f, 15}, "LampA");  // its bottom edge moved up one tile
    EXPECT_EQ(lampA->getComponent<BoxCollider2D>()->size, (Vec2{1, 4}));
    EXPECT_EQ(lampA->getComponent<BoxCollider2D>()->offset, (Vec2{0, 2}));
}

TEST(MapObjects, MalformedObjectsAreRefusedNamingTheMapAndTheObject) {
    using Edit = std::function<void(nlohmann::json&)>;
    struct Case {
        const char* name;
        Edit edit;
        std::string object;
        std::string problem;
    };
    auto property = [](int id, const char* name) {
        return [id, name](nlohmann::json& map) -> nlohmann::json& { return tiledProperty(tiledObject(map, id), name); };
    };
    const std::string lampA = "\"Level/Props/Lamps/LampA\"";
    const std::vector<Case> cases = {
        {"unnamed object", [](auto& m) { tiledObject(m, 1)["name"] = ""; }, "\"Level/Markers\"",
         "Tiled object id 1 has no name"},
        {"unknown template", [](auto& m) { tiledObject(m, 3)["type"] = "Lanp"; }, lampA, "no template named \"Lanp\""},
        {"unknown field", [&](auto& m) { property(3, "Beacon.range")(m)["name"] = "Beacon.rnage"; }, lampA,
         "component Beacon has no field \"rnage\""},
        {"unknown component", [&](auto& m) { property(3, "Beacon.range")(m)["name"] = "Lantern.range"; }, lampA,
         "unknown component type \"Lantern\""},
        {"bad value type",
         [&](auto& m) { property(3, "Beacon.count")(m) = {{"name", "Beacon.count"}, {"type", "string"}, {"value", "three"}}; },
         lampA, "expected a whole number, found a string"},
        {"reference to a missing id", [&](auto& m) { property(3, "Beacon.target")(m)["value"] = 99; }, lampA,
         "refers to Tiled object id 99"},
        {"object without the component referred to",
         [](auto& m) { tiledObject(m, 4)["properties"][0]["value"]["shade"] = 1; }, "\"Level/Props/Lamps/LampB\"",
         "object \"Level/Markers/Spawn\" has no Beacon"},
        {"reference to a shared name",
         [&](auto& m) { tiledObject(m, 2)["name"] = "Spawn"; }, lampA, "names more than one object"},
        {"property of no kind", [&](auto& m) { property(3, "Beacon.range")(m)["name"] = "speed"; }, lampA,
         "a property sets \"tag\""},
        {"class of no component",
         [](auto& m) { tiledObject(m, 4)["properties"][0]["name"] = "Lantern"; }, "\"Level/Props/Lamps/LampB\"",
         "no component type is named \"Lantern\""},
        {"bad colour", [&](auto& m) { property(3, "Beacon.tint")(m)["value"] = "#80ff00zz"; }, lampA, "bad colour"},
        {"file outside the content", [&](auto& m) { property(3, "Beacon.sound")(m)["value"] = "../../tone.ogg"; }, lampA,
         "outside the content folder"},
        {"layer out of range", [&](auto& m) { property(2, "layer")(m)["value"] = 40; }, "\"Level/Markers/Zone\"",
         "layer must be 0 to 31"},
        {"an ellipse", [](auto& m) { tiledObject(m, 2)["ellipse"] = true; }, "\"Level/Markers/Zone\"",
         "an ellipse cannot be placed"},
        {"a flat rectangle", [](auto& m) { tiledObject(m, 2)["height"] = 0; }, "\"Level/Markers/Zone\"", "no area"},
        {"a polygon", [](auto& m) { tiledObject(m, 2)["polygon"] = {{{"x", 0}, {"y", 0}}, {{"x", 5}, {"y", 0}}}; },
         "\"Level/Markers/Zone\"", "Tiled object id 2: a polygon cannot be placed"},
        {"a polyline", [](auto& m) { tiledObject(m, 2)["polyline"] = {{{"x", 0}, {"y", 0}}, {{"x", 0}, {"y", 0}}}; },
         "\"Level/Markers/Zone\"", "Tiled object id 2: a polyline cannot be placed"},
        // Finite but far beyond any level: the physics would get boxes it cannot hold.
        {"a rectangle far away", [](auto& m) { tiledObject(m, 2)["x"] = 3e38; }, "\"Level/Markers/Zone\"",
         "Tiled object id 2: its place, in tiles: coordinates must be within 1e+06 units of the origin, not [9.375e+36, 2]"},
        {"a point far away", [](auto& m) { tiledObject(m, 1)["y"] = -1e30; }, "\"Level/Markers/Spawn\"",
         "Tiled object id 1: its place, in tiles"},
        {"a huge rectangle", [](auto& m) { tiledObject(m, 2)["width"] = 1e30; }, "\"Level/Markers/Zone\"",
         "Tiled object id 2: its size, in tiles: a box's sides must be above 0 and at most 100000 units, not [3.125e+28, 1]"},
        {"a rotation of many turns", [](auto& m) { tiledObject(m, 2)["rotation"] = 1e20; }, "\"Level/Markers/Zone\"",
         "Tiled object id 2: a rotation must be within 36000 degrees"},
        {"a box size set by a property",
         [](auto& m) {
             tiledObject(m, 2)["properties"].push_back(
                 {{"name", "BoxCollider2D.size"}, {"type", "class"}, {"value", {{"x", 2}, {"y", 1e30}}}});
         },
         "\"Level/Markers/Zone\"", "BoxCollider2D.size: a box's sides must be above 0 and at most 100000 units"},
        {"a Tiled template", [](auto& m) { tiledObject(m, 1)["template"] = "spawn.tx"; }, "\"Level/Markers/Spawn\"",
         "detach it"},
        {"a name with a slash", [](auto& m) { tiledObject(m, 1)["name"] = "Spawn/1"; }, "\"Level/Markers/Spawn/1\"",
         "cannot hold \"/\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFolder broken(c.edit);
        TestEngine t(broken.dir.path());
        t.loadJson("Fine", {{"objects", {{{"name", "Keeper"}}}}});
        t->content().addScene("Broken", levelScene());
        EXPECT_FALSE(t->loadSceneNow("Broken"));
        EXPECT_EQ(t->activeSceneName(), "Fine");  // the old scene stays
        const std::string& last = t->log().lines().back().text;
        EXPECT_NE(last.find("tilemaps/objects.tmj"), std::string::npos) << last;
        EXPECT_NE(last.find(c.object), std::string::npos) << last;
        EXPECT_NE(last.find(c.problem), std::string::npos) << last;
    }

    // A map that cannot be read is the scene file's problem.
    TestEngine t;
    t.loadJson("Fine", {{"objects", {{{"name", "Keeper"}}}}});
    t->content().addScene("No Map", levelScene("tilemaps/none.tmj"));
    EXPECT_FALSE(t->loadSceneNow("No Map"));
    const std::string& last = t->log().lines().back().text;
    EXPECT_NE(last.find("<No Map>: object \"Level\""), std::string::npos) << last;
    EXPECT_NE(last.find("tilemaps/none.tmj"), std::string::npos) << last;
}

}  // namespace
