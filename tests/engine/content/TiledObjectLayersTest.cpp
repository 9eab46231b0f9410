// Reading a map's object layers: objects with their shapes and typed properties, groups kept.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/ContentLibrary.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Value.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::ScratchDir;

namespace {

TEST(TiledObjectLayers, ObjectsKeepTheirShapeClassAndTypedProperties) {
    Log log;
    log.setEcho(false);
    ContentLibrary content(GAME_FIXTURE_DIR, log);
    std::string error;
    auto map = TiledMap::load(content, "tilemaps/objects.tmj", error);
    // What follows reads the fixture objects.tmj, so a change to that map can require other
    // numbers here.
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->layers.size(), 2u);  // the tile layers, Deco/Back among them

    // Groups stay groups; a group of tile layers only is left out.
    ASSERT_EQ(map->objectLayers.size(), 3u);
    // These are references into the map, so they hold only while map does. The size was asserted
    // first because the indexes are not checked.
    const TiledObjectLayer& markers = map->objectLayers[0];
    const TiledObjectLayer& props = map->objectLayers[1];
    const TiledObjectLayer& hidden = map->objectLayers[2];
    EXPECT_EQ(markers.name, "Markers");
    // A layer is either a group, whose content is in layers, or a plain one, whose content is in
    // objects.
    EXPECT_FALSE(markers.group);
    EXPECT_TRUE(props.group);
    // The offset is read from the group itself, because the group is kept as a level of the tree.
    EXPECT_EQ(props.offset, (Vec2{32, 0}));
    ASSERT_EQ(props.layers.size(), 1u);
    // The name is plain "Lamps", without the group in front. Tile layers are flattened and need
    // such a prefix; here the tree already shows the parent.
    EXPECT_EQ(props.layers[0].name, "Lamps");
    EXPECT_FALSE(hidden.visible);

    ASSERT_EQ(markers.objects.size(), 2u);
    const TiledObject& spawn = markers.objects[0];
    EXPECT_EQ(spawn.id, 1);
    EXPECT_EQ(spawn.shape, TiledObject::Shape::Point);
    EXPECT_EQ(spawn.x, 64);
    EXPECT_EQ(spawn.y, 160);
    EXPECT_TRUE(spawn.className.empty());
    EXPECT_EQ(markers.objects[1].shape, TiledObject::Shape::Rectangle);
    EXPECT_EQ(markers.objects[1].width, 64);

    const std::vector<TiledObject>& lamps = props.layers[0].objects;
    ASSERT_EQ(lamps.size(), 3u);
    EXPECT_EQ(lamps[0].className, "Lamp");  // Tiled 1.8's "type"
    EXPECT_EQ(lamps[1].className, "Lamp");  // Tiled 1.9's "class"
    EXPECT_EQ(lamps[1].rotation, 90);
    EXPECT_FALSE(lamps[1].visible);

    // The dotted name is one flat property name, looked up whole. The result is a pointer, empty
    // when the object has no such property, so it is asserted before use.
    const TiledProperty* target = lamps[0].property("Beacon.target");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->type, "object");
    // A reference is kept as the id of the object it points to; 1 is the id of the spawn point
    // checked above.
    EXPECT_EQ(target->value, Value(1));
    // A colour stays the text of the property at this stage.
    EXPECT_EQ(lamps[0].property("Beacon.tint")->value, Value(std::string("#80ff0000")));
    EXPECT_EQ(lamps[0].property("Beacon.range")->value, Value(4.5f));
    EXPECT_EQ(lamps[0].property("Beacon.lit")->value, Value(false));

    // A class value keeps its members, nested ones too, typed by their JSON values.
    const TiledProperty* beacon = lamps[1].property("Beacon");
    ASSERT_TRUE(beacon);
    EXPECT_EQ(beacon->type, "class");
    EXPECT_EQ(beacon->propertyType, "Beacon");
    // The checks below go by index, so they fix the order of the members as well as their values.
    ASSERT_EQ(beacon->members.size(), 4u);
    EXPECT_EQ(beacon->members[0].name, "aim");
    EXPECT_EQ(beacon->members[0].type, "class");
    ASSERT_EQ(beacon->members[0].members.size(), 2u);
    // A member that is itself a class has members of its own, one level further down.
    EXPECT_EQ(beacon->members[0].members[1].value, Value(-1));
    EXPECT_EQ(beacon->members[1].value, Value(std::string("BLINKING")));
    // No type is declared for a member, so "int" comes from the JSON value being a whole number.
    EXPECT_EQ(beacon->members[2].type, "int");
}

TEST(TiledObjectLayers, MalformedObjectLayersAreRefusedNamingTheMapAndTheObject) {
    // Wraps a list of objects in the smallest map that loads: one object layer, "Things", and no
    // tilesets at all. The size and tile size are still given, so that a refusal concerns the
    // objects.
    auto mapWith = [](const std::string& objects) {
        return R"({"orientation": "orthogonal", "width": 2, "height": 1, "tilewidth": 16, "tileheight": 16,
                   "layers": [{"name": "Things", "type": "objectgroup", "objects": [)" + objects + "]}]}";
    };
    // As in the map tests, an empty problem means that the text must load.
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
    };
    // Objects that have an id are named by it in the error, and a fault in a property adds the
    // property's name. The last case writes out its whole map because mapWith() puts the objects
    // in a list, which is the very thing that case must lack.
    const std::vector<Case> cases = {
        {"the good map", mapWith(R"({"id": 1, "name": "A", "point": true})"), ""},
        {"an id used twice", mapWith(R"({"id": 1, "name": "A"}, {"id": 1, "name": "B"})"), "object id 1 is used twice"},
        {"no id", mapWith(R"({"name": "A"})"), "\"id\" is missing"},
        {"a class value that is no object",
         mapWith(R"({"id": 3, "name": "A", "properties": [{"name": "Door", "type": "class", "value": 5}]})"),
         "object id 3: property \"Door\": a class property's value must be an object"},
        {"an object value that is no id",
         mapWith(R"({"id": 4, "name": "A", "properties": [{"name": "Door.target", "type": "object", "value": "B"}]})"),
         "object id 4: property \"Door.target\": an object property's value must be an object id"},
        {"a position that is no number", mapWith(R"({"id": 5, "name": "A", "x": "left"})"), "\"x\" must be a number"},
        {"objects that are no list",
         R"({"orientation": "orthogonal", "width": 2, "height": 1, "tilewidth": 16, "tileheight": 16,
             "layers": [{"name": "Things", "type": "objectgroup", "objects": 3}]})",
         "layer \"Things\": \"objects\" must be a list"},
    };
    ScratchDir dir;
    Log log;
    log.setEcho(false);
    ContentLibrary content(dir.path(), log);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new path for each case keeps the maps of earlier cases out of the result.
        std::string path = "map" + std::to_string(n++) + ".tmj";
        std::ofstream(dir.path() / path) << c.text;
        std::string error;
        auto map = TiledMap::load(content, path, error);
        // This branch checks that the wrapper itself is accepted, without which the refusals would
        // prove little.
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(map) << error;
            continue;
        }
        EXPECT_FALSE(map);
        // The path is looked for apart from the problem, since the expected problem texts do not
        // contain it.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

}  // namespace
