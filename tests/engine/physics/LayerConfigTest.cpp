// The layers and collision matrix of physics.json: defaults and broken files (the shipped file is
// read in tests/game/content).
#include <gtest/gtest.h>

#include <fstream>

#include "PhysicsTestSupport.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::ScratchDir;
using testing_support::TestEngine;

namespace {

// Declared before the TestEngine in each test, so the folder outlives the engine that reads it.
// The stream is a temporary: it is flushed and closed when the statement ends, before an engine
// opens the folder.
struct ContentWith {
    ScratchDir dir;
    explicit ContentWith(const std::string& physicsJson) { std::ofstream(dir.path() / "physics.json") << physicsJson; }
};

// Matches part of a line's text and counts errors only, so the same words logged at a lower level
// do not satisfy a test.
bool logHasError(TestEngine& t, const std::string& text) {
    for (auto& l : t->log().lines())
        if (l.level == Log::Level::Error && l.text.find(text) != std::string::npos) return true;
    return false;
}

TEST(PhysicsLayers, WithoutAFileEveryLayerMeetsEveryLayer) {
    ScratchDir empty;
    TestEngine t(empty.path());
    auto& w = world(t);
    EXPECT_TRUE(t->log().lines().empty());
    EXPECT_EQ(w.gravity(), (Vec2{0, -9.81f}));
    EXPECT_TRUE(w.layersCollide(9, 8));
    EXPECT_TRUE(w.layersCollide(31, 0));
    // Layers run from 0 to 31. The first number past them meets nothing, even while every real
    // layer meets every other.
    EXPECT_FALSE(w.layersCollide(32, 0));
    EXPECT_EQ(w.layerFromName("Default"), 0);
    EXPECT_EQ(w.layerFromName("Ignore Raycast"), 2);
    EXPECT_EQ(w.layerFromName("UI"), 5);
    EXPECT_EQ(w.layerFromName("Player"), -1);
}

TEST(PhysicsLayers, AMalformedFileIsReportedByName) {
    struct Case {
        const char* json;
        const char* problem;
    };
    const Case cases[] = {
        {"{\"layers\": {\"8\": \"Player\"", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {"{\"gravity\": [0]}", "\"gravity\" must be [x, y]"},
        {"{\"gravity\": [0, -1e30]}", "\"gravity\" must be within 1e+06 units per second squared each way"},
        {"{\"layers\": {\"40\": \"Far\"}}", "\"40\" is not a layer number"},
        {"{\"layers\": {\"8\": \"A\", \"9\": \"A\"}}", "given to layers 8 and 9"},
        {"{\"ignore\": [[\"Default\", \"Nobody\"]]}", "no layer named \"Nobody\""},
        {"{\"ignore\": [[8]]}", "is not a pair of layers"},
        // Wider than an int: refused, never wrapped round to layer 8.
        {"{\"ignore\": [[4294967304, 9]]}", "layer 4294967304 is out of 0..31"},
        {"{\"ignore\": [[-4294967288, 9]]}", "layer -4294967288 is out of 0..31"},
        {"{\"gravty\": [0, -1]}", "unknown key \"gravty\""},
    };
    // A folder and an engine for each case, so an error logged by one file cannot pass for the
    // next one's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ContentWith content(c.json);
        TestEngine t(content.dir.path());
        // Called for its effect alone: the world has to be set up before the log is searched.
        world(t);
        EXPECT_TRUE(logHasError(t, "physics.json")) << "the file is named";
        EXPECT_TRUE(logHasError(t, c.problem));
    }
}

TEST(PhysicsLayers, TheReadablePartsOfAFileAreKept) {
    // The bad pair stands between two good ones, so [10, 10] takes effect only if reading goes on
    // past "Ghost". Pairs may use names or numbers.
    ContentWith content(R"({"gravity": [0, -20], "layers": {"8": "Player", "9": "Enemy", "10": "Ground"},
                            "ignore": [["Player", "Enemy"], ["Player", "Ghost"], [10, 10]]})");
    TestEngine t(content.dir.path());
    auto& w = world(t);
    EXPECT_TRUE(logHasError(t, "no layer named \"Ghost\""));
    EXPECT_EQ(w.gravity(), (Vec2{0, -20}));
    EXPECT_FALSE(w.layersCollide(8, 9));
    EXPECT_FALSE(w.layersCollide(9, 8));
    EXPECT_FALSE(w.layersCollide(10, 10));
    EXPECT_TRUE(w.layersCollide(8, 10));
    // Set as (8, 9) and read as (9, 8): one call changes both directions.
    w.setLayersCollide(8, 9, true);
    EXPECT_TRUE(w.layersCollide(9, 8));
}

}  // namespace
