// Reading Tiled maps: embedded tilesets and CSV text, and refused maps (the shipped sample is read
// in tests/game/content).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentLibrary.hpp"
#include "engine/content/MapObjects.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/Platform.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::ScratchDir;

namespace {

// A content folder holding one fixture map as maps/m.tmj, with the fixtures' pictures.
struct FixtureMapFolder {
    // Only copied is named here. The other members use their own initialisers, and all of them run
    // in the order of declaration, not in the order written here.
    explicit FixtureMapFolder(const char* fixture) : copied(copyFixture(dir.path(), fixture)) {}
    // Returns a value only so that the copying can run as the initialiser of a member. A failed
    // copy throws from std::filesystem. The pictures folder is put beside maps, as it is beside
    // tilemaps in the fixtures, so a map's relative picture paths still lead to it.
    static bool copyFixture(const std::filesystem::path& root, const char* fixture) {
        std::filesystem::create_directories(root / "maps");
        std::filesystem::copy_file(std::filesystem::path(GAME_FIXTURE_DIR) / "tilemaps" / fixture, root / "maps" / "m.tmj");
        std::filesystem::copy(std::filesystem::path(GAME_FIXTURE_DIR) / "pictures", root / "pictures",
                              std::filesystem::copy_options::recursive);
        return true;
    }
    // Hands back the log it was given, which lets the echo be switched off inside the initialiser
    // of content, before the library receives the log.
    static Log& quiet(Log& log) {
        log.setEcho(false);
        return log;
    }
    // The order of these members matters: the folder must exist before the copy, and the log
    // before the library. Destruction runs the other way round, so the library goes before the log
    // and the folder.
    ScratchDir dir;
    bool copied;  // the files are in place before the library looks at the folder
    Log log;
    ContentLibrary content{dir.path(), quiet(log)};
};
TEST(TiledMap, AMapIsReadOnceWhileItsFileStaysAsItWas) {
    FixtureMapFolder folder("steps.tmj");
    ScratchDir& dir = folder.dir;
    ContentLibrary& content = folder.content;
    std::string error;
    // An empty result means refusal, with the reason in error.
    auto first = TiledMap::load(content, "maps/m.tmj", error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(TiledMap::load(content, "maps/m.tmj", error), first);  // the same map, not read again

    // Saved again from Tiled: the new file is what loads.
    std::string text;
    // The text is read completely before the file is opened for writing, because opening it that
    // way empties it.
    ASSERT_TRUE(readFile(dir.path() / "maps" / "m.tmj", text));
    // The blank lines leave the JSON meaning what it did, so a difference between again and first
    // can only be that of two separately loaded maps. The unnamed stream closes at the end of the
    // statement, so the text is on disk before the next load.
    std::ofstream(dir.path() / "maps" / "m.tmj") << text << "\n\n";  // another size, another map
    auto again = TiledMap::load(content, "maps/m.tmj", error);
    ASSERT_TRUE(again) << error;
    EXPECT_NE(again, first);
    std::ofstream(dir.path() / "maps" / "m.tmj") << "{";
    EXPECT_FALSE(TiledMap::load(content, "maps/m.tmj", error));  // a broken file is refused, not the old map served
}

// The objects of a kept map's layers are translated once for each place the map is put, and
// again once the map is saved again.
TEST(TiledMap, AKeptMapKeepsItsSceneObjectsForEachPlace) {
    FixtureMapFolder folder("objects.tmj");
    ScratchDir& dir = folder.dir;
    ContentLibrary& content = folder.content;
    std::string error;
    auto map = TiledMap::load(content, "maps/m.tmj", error);
    ASSERT_TRUE(map) << error;
    // The second argument is the place the map is put, and it is part of what a kept list is found
    // by.
    auto level = content.mapObjects(*map, "Level");
    ASSERT_FALSE(level->empty());
    EXPECT_EQ(content.mapObjects(*map, "Level"), level);
    auto other = content.mapObjects(*map, "Other");
    EXPECT_NE(other, level);
    // Handles were compared above; here the contents are, against a fresh translation. This shows
    // that each kept list is the one for its own place.
    EXPECT_EQ(*other, mapObjectsToScene(*map, "Other"));
    EXPECT_EQ(*level, mapObjectsToScene(*map, "Level"));

    std::string text;
    ASSERT_TRUE(readFile(dir.path() / "maps" / "m.tmj", text));
    std::ofstream(dir.path() / "maps" / "m.tmj") << text << "\n\n";
    auto again = TiledMap::load(content, "maps/m.tmj", error);
    ASSERT_TRUE(again) << error;
    // The place and the path are as before, so only the newly loaded map can account for another
    // list.
    EXPECT_NE(content.mapObjects(*again, "Level"), level);  // the objects of the map as it is now
}

TEST(TiledMap, AMapIsReadAgainWhenItsTilesetFileChanges) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "maps");
    // A word of text is enough: loading a map needs the picture file to exist, and the loads below
    // succeed without a real image.
    std::ofstream(dir.path() / "maps" / "t.png") << "picture";
    // Writes a tileset of a single row, with as many columns as tiles. It states no picture size,
    // so the 12 columns written later have no stated width to exceed.
    auto tileset = [&](int count) {
        std::ofstream(dir.path() / "maps" / "t.tsj")
            << R"({"name": "t", "image": "t.png", "tilewidth": 16, "tileheight": 16, "tilecount": )" << count
            << R"(, "columns": )" << count << "}";
    };
    // With firstgid 1 these two tiles take the ids 1 and 2, exactly those the map's layer uses.
    tileset(2);
    std::ofstream(dir.path() / "maps" / "m.tmj")
        << R"({"orientation": "orthogonal", "width": 2, "height": 1, "tilewidth": 16, "tileheight": 16,
              "tilesets": [{"firstgid": 1, "source": "t.tsj"}],
              "layers": [{"name": "Solid", "type": "tilelayer", "width": 2, "height": 1, "data": [1, 2]}]})";
    Log log;
    log.setEcho(false);
    ContentLibrary content(dir.path(), log);
    std::string error;
    auto first = TiledMap::load(content, "maps/m.tmj", error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(TiledMap::load(content, "maps/m.tmj", error), first);

    // Ids 1 and 2 still exist among twelve tiles, so the map stays valid. Its own file is not
    // touched, so a check of that file alone would wrongly serve the old map.
    tileset(12);  // the tileset saved again from Tiled, the map untouched
    auto again = TiledMap::load(content, "maps/m.tmj", error);
    ASSERT_TRUE(again) << error;
    EXPECT_NE(again, first);
    EXPECT_EQ(again->tilesets.at(0).tileCount, 12);
    // Once the tileset is gone the kept map must not be served either, and the error has to name
    // the tileset, since the map file is still there.
    std::filesystem::remove(dir.path() / "maps" / "t.tsj");
    EXPECT_FALSE(TiledMap::load(content, "maps/m.tmj", error));
    EXPECT_NE(error.find("t.tsj"), std::string::npos) << error;
}

TEST(TiledMap, ReadsEmbeddedTilesetsCsvTextAndGroups) {
    Log log;
    log.setEcho(false);
    // The fixture folder itself is the content folder here, so the map's path and the picture's
    // path below are both relative to it.
    ContentLibrary content(GAME_FIXTURE_DIR, log);
    std::string error;
    auto map = TiledMap::load(content, "tilemaps/steps.tmj", error);
    ASSERT_TRUE(map) << error;
    const TiledTileset& ts = map->tilesets.at(0);
    EXPECT_EQ(ts.image, "pictures/blocks.png");  // relative to the map's folder
    // An embedded tileset comes from no file of its own, so its source is empty.
    EXPECT_TRUE(ts.source.empty());
    TileRef ref;
    // Id 2 is the second tile of the first row. Its x is 1 + 16 + 2 = 19, and its y is the margin
    // alone, 1.
    ASSERT_TRUE(map->tile(2, ref));
    EXPECT_EQ(ref.x, 1 + 16 + 2);  // margin, one tile, spacing
    EXPECT_EQ(ref.y, 1);

    ASSERT_EQ(map->layers.size(), 3u);
    EXPECT_EQ(map->layers[0].gid(5, 0), 2u);  // from CSV text
    const TiledLayer& walls = map->layers[1];
    // The name of the group is put before the layer's own with a slash, so layers inside groups
    // can be told apart in the flat list.
    EXPECT_EQ(walls.name, "Level/Walls");
    EXPECT_EQ(walls.offset, (Vec2{16, 0}));  // the group's offset
    // The flip flag stays in the stored number beside the tile id: this cell is tile 1 with the
    // horizontal flag set, and comparing it with 1 alone would fail.
    EXPECT_EQ(walls.gid(5, 3), 1u | TiledMap::kFlipHorizontal);
    EXPECT_FALSE(map->layers[2].visible);
}

TEST(TiledMap, RefusesMalformedMapsNamingTheFile) {
    // TILESETS and LAYER are markers that make() replaces. The brackets stay outside them, so a
    // case can put in several tilesets joined by a comma.
    const std::string good = R"({"orientation": "orthogonal", "width": 2, "height": 1, "tilewidth": 16, "tileheight": 16,
        "tilesets": [TILESETS], "layers": [LAYER]})";
    // The numbers fit exactly: 2 columns of 16 make the width 32, and one row makes the height 16.
    // A case that changes one of them therefore has just that fault.
    const std::string tileset = R"({"firstgid": 1, "name": "t", "image": "t.png", "tilewidth": 16, "tileheight": 16,
        "tilecount": 2, "columns": 2, "imagewidth": 32, "imageheight": 16})";
    const std::string layer = R"({"name": "Solid", "type": "tilelayer", "width": 2, "height": 1, "data": [1, 2]})";
    // The map comes by value, so good stays whole for the next case. The search minds case, so the
    // markers are not confused with the lower-case keys "tilesets" and "layers"; 8 and 5 are the
    // lengths of the markers.
    auto make = [&](std::string map, const std::string& sets, const std::string& lay) {
        map.replace(map.find("TILESETS"), 8, sets);
        map.replace(map.find("LAYER"), 5, lay);
        return map;
    };
    // Replaces the first match only. In a finished map the first "width": 2 is the map's own, as
    // it stands before the layers; to change the layer's width, the layer text is altered before
    // make(). Text that is not found makes replace() throw, so a mistyped case cannot pass
    // unnoticed.
    auto with = [](std::string s, const std::string& from, const std::string& to) {
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // An empty problem marks a map that must load; otherwise it is a part of the expected error.
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
    };
    // Some of the numbers: 3 columns of 16 need 48 pixels of a picture 32 wide. Tilesets of two
    // tiles starting at 1 and 2 both claim id 2. 4294967296 is one more than 32 bits hold. 4096 x
    // 4096 is 16777216 tiles, over the limit although each side is allowed. 16777216 rows of 16
    // make 268435456 pixels. Two nested offsets of 6000000 are each within 10000000, but their
    // sum, 12000000, is not.
    const std::vector<Case> cases = {
        {"the good map", make(good, tileset, layer), ""},
        {"not JSON", "{\"width\": 2,", "not valid JSON"},
        {"isometric", with(make(good, tileset, layer), "orthogonal", "isometric"), "\"isometric\" maps are not supported"},
        {"infinite", with(make(good, tileset, layer), "\"width\": 2,", "\"infinite\": true, \"width\": 2,"), "infinite maps"},
        {"no width", with(make(good, tileset, layer), "\"width\": 2,", ""), "\"width\" is missing"},
        {"base64", make(good, tileset, with(layer, "\"data\"", "\"encoding\": \"base64\", \"data\"")), "\"base64\" tile data"},
        {"compressed", make(good, tileset, with(layer, "\"data\"", "\"compression\": \"zlib\", \"data\"")), "compressed"},
        {"short data", make(good, tileset, with(layer, "[1, 2]", "[1]")), "has 1 tiles; its size needs 2"},
        {"bad CSV", make(good, tileset, with(layer, "[1, 2]", "\"1;2\"")), "bad CSV"},
        {"negative id", make(good, tileset, with(layer, "[1, 2]", "[1, -2]")), "whole numbers, not -2"},
        {"fractional id", make(good, tileset, with(layer, "[1, 2]", "[1, 2.5]")), "whole numbers, not 2.5"},
        {"id beyond 32 bits", make(good, tileset, with(layer, "[1, 2]", "[1, 4294967296]")), "tile id 4294967296 is too large"},
        {"tile in no tileset", make(good, tileset, with(layer, "[1, 2]", "[1, 7]")), "tile id 7 at column 1, row 0 is in no tileset"},
        {"layer size", make(good, tileset, with(layer, "\"width\": 2", "\"width\": 1")), "is 1x1 tiles in a map of 2x1"},
        {"xml tileset", make(good, R"({"firstgid": 1, "source": "t.tsx"})", layer), "export it as JSON"},
        {"missing tileset file", make(good, R"({"firstgid": 1, "source": "gone.tsj"})", layer), "cannot read"},
        {"tileset out of the content", make(good, R"({"firstgid": 1, "source": "../../secret.tsj"})", layer), "out of the content folder"},
        {"picture out of the content", make(good, with(tileset, "t.png", "../../t.png"), layer), "out of the content folder"},
        {"missing picture", make(good, with(tileset, "t.png", "none.png"), layer), "its picture \"maps/none.png\" is missing"},
        {"columns too wide", make(good, with(tileset, "\"columns\": 2", "\"columns\": 3"), layer), "do not fit"},
        {"overlapping tilesets", make(good, tileset + "," + with(tileset, "\"firstgid\": 1", "\"firstgid\": 2"), layer), "overlap"},
        {"a layer of the wrong kind", make(good, tileset, with(layer, "\"width\": 2", "\"visible\": 3, \"width\": 2")), "visible"},
        // Sizes and numbers that would exhaust memory, overflow an int or cast out of range.
        {"a map 16777216 tiles a side", with(make(good, tileset, layer), "\"width\": 2, \"height\": 1", "\"width\": 16777216, \"height\": 16777216"),
         "\"width\" must be a whole number from 1 to 4096, not 16777216"},
        {"a map of too many tiles", with(make(good, tileset, layer), "\"width\": 2, \"height\": 1", "\"width\": 4096, \"height\": 4096"),
         "is 4096x4096 tiles; a map holds at most 1048576 tiles"},
        {"columns times tile width", make(good, with(with(tileset, "\"columns\": 2", "\"columns\": 16777216"), "\"tilewidth\": 16", "\"tilewidth\": 16777216"), layer),
         "\"tilewidth\" must be a whole number from 1 to 4096"},
        {"rows beyond a picture", make(good, with(with(with(tileset, "\"columns\": 2", "\"columns\": 1"), "\"tilecount\": 2", "\"tilecount\": 16777216"),
                                                  "\"imagewidth\": 32", "\"imagewidth\": 16"), with(layer, "[1, 2]", "[1, 16777216]")),
         "its tiles span 16x268435456 pixels; a tileset picture is at most 65536 pixels a side"},
        {"a number beyond a double", make(good, tileset, with(layer, "\"width\": 2", "\"opacity\": 1e999, \"width\": 2")),
         "object \"Solid\": at opacity: the number 1e999 is out of range"},
        {"an offset beyond a float", make(good, tileset, with(layer, "\"width\": 2", "\"offsetx\": -1e39, \"width\": 2")), "-1e39 is out of range"},
        {"group offsets adding up", make(good, tileset, R"({"name": "G", "type": "group", "offsetx": 6e6, "layers": [{"name": "H", "type": "group", "offsetx": 6e6, "layers": [)" + layer + "]}]}"),
         "layer \"G/H\": its offset is beyond 10000000 pixels"},
        {"an int property beyond an int", make(good, tileset, with(layer, "\"width\": 2", "\"properties\": [{\"name\": \"z\", \"type\": \"int\", \"value\": 3000000000}], \"width\": 2")),
         "property \"z\": 3000000000 is out of range"},
        {"groups nested too deep", make(good, tileset, [] {
             // Each group opens an object and a list, so 10000 groups nest some 20000 levels deep.
             // The second loop closes all of them, so the text is well-formed and only its depth
             // can be the reason for refusal.
             std::string g;
             for (int i = 0; i < 10000; ++i) g += R"({"name": "g", "type": "group", "layers": [)";
             for (int i = 0; i < 10000; ++i) g += "]}";
             return g;
         }()), "the file nests deeper than 128 levels"},
    };
    ScratchDir dir;
    std::filesystem::create_directories(dir.path() / "maps");
    // Without this picture every case with the usual tileset, the good map included, would be
    // refused for a missing picture and not for its own fault.
    std::ofstream(dir.path() / "maps" / "t.png") << "picture";
    Log log;
    log.setEcho(false);
    ContentLibrary content(dir.path(), log);
    // Each case gets a file name of its own, so no result can come from a map kept for an earlier
    // case, and the path in the error belongs to this case.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "maps/map" + std::to_string(n++) + ".tmj";
        std::ofstream(dir.path() / path) << c.text;
        std::string error;
        auto map = TiledMap::load(content, path, error);
        // The good map is the first case. It proves that the base text loads, so the refusals that
        // follow are due to what each case changes.
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(map) << error;
            continue;
        }
        EXPECT_FALSE(map);
        // The message must name the file as well as the problem; a reason alone would not tell
        // which map to mend.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(TiledMap::load(content, "maps/nothing.tmj", error));
    EXPECT_NE(error.find("nothing.tmj"), std::string::npos);
    // This file does not exist either, so the text of the error matters: the path must be refused
    // for leaving the folder, not for a failed read.
    EXPECT_FALSE(TiledMap::load(content, "../outside.tmj", error));
    EXPECT_NE(error.find("out of the content folder"), std::string::npos) << error;
}

}  // namespace
