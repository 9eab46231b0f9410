// Numbers beyond what the physics can hold: refused at load with the file, the object and the
// field named; clamped with a log line when a behaviour sets them while the game runs. Either
// way nothing reaches Box2D's asserts (the sanitizer build runs these) and no body ends up at an
// infinite or undefined place.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "PhysicsTestSupport.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/tilemap/TilemapCollider.hpp"

using namespace engine;
using namespace physics_test;
using testing_support::fixture;
using testing_support::ScratchDir;
using testing_support::TestEngine;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

/// A content folder with the crates scene (changed by `edit`) in its catalogue, and the tile
/// map its wall is made of.
struct CratesFolder {
    ScratchDir dir;
    // The edit works on the parsed copy, so the shared fixture is never changed. An empty function
    // leaves the scene as it is.
    explicit CratesFolder(const std::function<void(Json&)>& edit = {}) {
        for (const char* sub : {"scenes", "tilemaps", "pictures"}) fs::create_directories(dir.path() / sub);
        fs::copy_file(fixture("tilemaps/steps.tmj"), dir.path() / "tilemaps/steps.tmj");
        fs::copy_file(fixture("pictures/blocks.png"), dir.path() / "pictures/blocks.png");
        Json scene = Json::parse(std::ifstream(fixture("scenes/crates.json")));
        if (edit) edit(scene);
        std::ofstream(dir.path() / "scenes/crates.json") << scene.dump(2);
        // Two scenes are listed so that a test can have Keeper running when Crates is refused.
        std::ofstream(dir.path() / "scenes/catalogue.json")
            << R"({"scenes": [{"name": "Keeper", "file": "keeper.json"}, {"name": "Crates", "file": "crates.json"}]})";
        std::ofstream(dir.path() / "scenes/keeper.json") << R"({"objects": [{"name": "Keeper"}]})";
    }
};

// Counts lines, not occurrences, at every log level: each comparison adds 0 or 1.
int countLines(TestEngine& t, const std::string& text) {
    int n = 0;
    for (const auto& l : t->log().lines()) n += l.text.find(text) != std::string::npos;
    return n;
}

/// Every body of the scene at a finite place within the limits.
void expectBodiesInTheWorld(TestEngine& t) {
    for (const char* path : {"Stack", "Stack/Crate", "Stack/Lid"}) {
        Vec3 p = t->find(path)->transform().position();
        // Written as "within the limit" rather than "not beyond it", because a comparison with NaN
        // is false and so fails here too. The limit itself passes: a body sent to 1e30 is held at
        // exactly 1e6.
        EXPECT_TRUE(std::fabs(p.x) <= 1e6f && std::fabs(p.y) <= 1e6f) << path << " at " << p.x << ", " << p.y;
    }
    Vec2 v = t->find("Stack")->getComponent<Rigidbody2D>()->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << v.x << ", " << v.y;
}

// The baseline for the tests below: the unedited scene loads, settles and logs no error, so a
// refusal further down comes from the one value that was changed.
TEST(PhysicsLimits, TheCratesSceneStandsOnItsFloor) {
    CratesFolder folder;
    TestEngine t(folder.dir.path());
    ASSERT_TRUE(t->loadSceneNow("Crates")) << t->log().lines().back().text;
    t.frames(90);
    EXPECT_NEAR(t->find("Stack")->transform().position().y, 0, 0.05f);  // the crate's bottom on the floor's top
    // A wall without boxes would load quietly too, so the tile map is checked to have become
    // collision shapes.
    EXPECT_GT(t->find("Wall")->getComponent<TilemapCollider>()->boxes().size(), 0u);
    for (const auto& l : t->log().lines()) EXPECT_NE(l.level, Log::Level::Error) << l.text;
}

TEST(PhysicsLimits, OutOfRangeContentIsRefusedNamingTheFileObjectAndField) {
    struct Case {
        std::string pointer;  // into the scene file
        Json value;
        const char* object;
        const char* problem;
    };
    // The pointers go by position in the scene file's arrays: object 1 is Stack, its child 0 is
    // Crate and object 2 is Wall. Reordering the fixture would aim the cases at other objects, and
    // the names expected in the messages would no longer match.
    const std::string stack = "/objects/1", body = stack + "/components/0", crate = stack + "/children/0/components/0",
                      tilemap = "/objects/2/components/0";
    // Each problem is a piece of the message, so a case may give only the part it cares about. The
    // values lie on both sides of the ranges: a mass of -1, 0 and 1e30 against 0.0001 to 1e+06.
    const std::vector<Case> cases = {
        {crate + "/size", {3e38, 1}, "Stack/Crate", "BoxCollider2D.size: a box's sides must be above 0 and at most 100000 units, not [3e+38, 1]"},
        {crate + "/size", {0, 1}, "Stack/Crate", "BoxCollider2D.size: a box's sides must be above 0"},
        {crate + "/size", {1, -2}, "Stack/Crate", "not [1, -2]"},
        {crate + "/offset", {1e30, 0}, "Stack/Crate", "BoxCollider2D.offset: coordinates must be within 1e+06 units of the origin"},
        {body + "/mass", -1, "Stack", "Rigidbody2D.mass: must be from 0.0001 to 1e+06, not -1"},
        {body + "/mass", 0, "Stack", "Rigidbody2D.mass: must be from 0.0001"},
        {body + "/mass", 1e30, "Stack", "Rigidbody2D.mass: must be from 0.0001 to 1e+06, not 1e+30"},
        {body + "/gravityScale", 1e38, "Stack", "Rigidbody2D.gravityScale: must be from -1000 to 1000"},
        {body + "/linearDrag", -1, "Stack", "Rigidbody2D.linearDrag: must be from 0 to 10000, not -1"},
        {stack + "/position", {1e30, 0}, "Stack", "\"position\": coordinates must be within 1e+06 units of the origin, not [1e+30, 0, 0]"},
        {stack + "/scale", 0, "Stack", "\"scale\": a scale must be from 0.0001 to 10000"},
        {stack + "/scale", {1, 1e6}, "Stack", "\"scale\": a scale must be"},
        {stack + "/rotation", 1e30, "Stack", "\"rotation\": a rotation must be within 36000 degrees"},
        {tilemap + "/pixelsPerUnit", 1e-30, "Wall", "Tilemap.pixelsPerUnit: must be 0 (one tile a unit) or from 0.01 to 100000"},
        {tilemap + "/pixelsPerUnit", -32, "Wall", "Tilemap.pixelsPerUnit: must be 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer + " = " + c.value.dump());
        // Indexing by a JSON pointer creates a member that is not there, so a case can also set a
        // field which the fixture leaves at its default.
        CratesFolder folder([&](Json& scene) { scene[Json::json_pointer(c.pointer)] = c.value; });
        TestEngine t(folder.dir.path());
        // Loaded first so that there is a running scene to keep. Without it, the check of the
        // active scene's name could not tell a refusal that changes nothing from one that has
        // already unloaded the old scene.
        ASSERT_TRUE(t->loadSceneNow("Keeper"));
        EXPECT_FALSE(t->loadSceneNow("Crates"));
        EXPECT_EQ(t->activeSceneName(), "Keeper");  // the scene that was there stays
        // The refusal has to be the last thing logged. A line added after it in the loader would
        // break these checks.
        const std::string& last = t->log().lines().back().text;
        EXPECT_NE(last.find("scenes/crates.json: object \"" + std::string(c.object) + "\": "), std::string::npos) << last;
        EXPECT_NE(last.find(c.problem), std::string::npos) << last;
    }
}

TEST(PhysicsLimits, ValuesSetWhileRunningAreClampedWithOneLogLine) {
    // Both helpers look the component up when the action runs, since each case has its own engine.
    // The local box hides the function of that name in PhysicsTestSupport.hpp.
    auto rb = [](TestEngine& t) -> Rigidbody2D& { return *t->find("Stack")->getComponent<Rigidbody2D>(); };
    auto box = [](TestEngine& t, const char* path) -> BoxCollider2D& {
        return *t->find(path)->getComponent<BoxCollider2D>();
    };
    struct Case {
        const char* name;
        std::function<void(TestEngine&)> act;
        const char* logged;
    };
    // 3e38 still fits a float, whose largest value is about 3.4e38, but nearly any arithmetic that
    // enlarges it, such as squaring, gives infinity. The cases therefore need the value to be
    // caught before it is calculated with. The impulse's text stops at "[0, " because the
    // resulting speed depends on the body's mass.
    const std::vector<Case> cases = {
        {"a huge box", [&](TestEngine& t) { box(t, "Stack/Crate").setSize({3e38f, 1}); },
         "BoxCollider2D on \"Stack/Crate\": a box of 3e+38 x 1 units at [0, 0] from its body is beyond the physics' limits"},
        {"a box far from its body", [&](TestEngine& t) { box(t, "Stack/Lid").setOffset({0, 3e6f}); },
         "BoxCollider2D on \"Stack/Lid\": a box of 1 x 0.5 units at [0, 3e+06] from its body"},
        {"a scale that makes the box huge", [&](TestEngine& t) { t->find("Stack/Lid")->transform().setLocalScale({1e30f, 1, 1}); },
         "BoxCollider2D on \"Stack/Lid\": a box of 1e+30 x 0.5 units"},
        {"a place far away", [&](TestEngine& t) { t->find("Stack")->transform().setPosition(Vec3{1e30f, 0, 0}); },
         "the body of \"Stack\" was sent to [1e+30, 0], beyond the physics' limits (within 1e+06 units of the origin); "
         "it stays at [1e+06, 0]"},
        {"a velocity", [&](TestEngine& t) { rb(t).setVelocity({3e38f, 0}); },
         "Rigidbody2D on \"Stack\": a velocity of [3e+38, 0] is beyond the physics' limits (10000 units per second each "
         "way); it moves at [10000, 0]"},
        {"an impulse", [&](TestEngine& t) { rb(t).addImpulse({0, 3e38f}); }, "an impulse gives it a velocity of [0, "},
        {"a force", [&](TestEngine& t) { rb(t).addForce({-3e38f, 0}); }, "a force of [-3e+38, 0] is beyond"},
        {"a gravity scale", [&](TestEngine& t) { rb(t).setGravityScale(1e38f); },
         "Rigidbody2D on \"Stack\": gravityScale 1e+38 is beyond the physics' limits (-1000 to 1000); the body takes 1000"},
        {"a mass", [&](TestEngine& t) { rb(t).setMass(1e30f); }, "mass 1e+30 is beyond"},
        {"no mass", [&](TestEngine& t) { rb(t).setMass(0); }, "mass 0 is beyond"},
        {"a mass that is not a number", [&](TestEngine& t) { rb(t).setMass(std::nanf("")); }, "the body takes 1"},
        {"a drag", [&](TestEngine& t) { rb(t).setLinearDrag(-5); }, "linearDrag -5 is beyond"},
        {"a world's gravity", [&](TestEngine& t) { world(t).setGravity({0, -1e38f}); },
         "a gravity of [0, -1e+38] is beyond the physics' limits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CratesFolder folder;
        TestEngine t(folder.dir.path());
        ASSERT_TRUE(t->loadSceneNow("Crates"));
        // Bodies and shapes have been through some frames by now, so the change meets a running
        // simulation and not one still being set up.
        t.frames(2);
        c.act(t);
        // Long enough for a message repeated on each frame to show in the count, and for a bad
        // value to spread into positions and velocities.
        t.frames(60);
        EXPECT_EQ(countLines(t, c.logged), 1);  // said once, not every frame
        expectBodiesInTheWorld(t);
    }
}

TEST(PhysicsLimits, ATurningBodyWithItsBoxesFarFromItStaysWhole) {
    // Box2D would take the inertia about the body's centre out of a float sum about its origin
    // and be left with nothing: it asserts. Such a body falls without turning.
    CratesFolder folder;
    TestEngine t(folder.dir.path());
    ASSERT_TRUE(t->loadSceneNow("Crates"));
    GameObject& stack = *t->find("Stack");
    // Body and offsets stay just inside the limit of 1e6, so nothing is clamped. They cancel out:
    // -9e5 + 9e5 brings the boxes back near x = 0, while their distance from the body is what
    // strains the float sums.
    stack.transform().setPosition(Vec3{-9e5f, 5, 0});
    for (const char* path : {"Stack/Crate", "Stack/Lid"}) t->find(path)->getComponent<BoxCollider2D>()->setOffset({9e5f, 0});
    stack.getComponent<Rigidbody2D>()->setVelocity({0, 0});
    t.frames(60);
    EXPECT_LT(stack.transform().position().y, 5);  // it fell
    // Compared exactly: the body must not turn at all, so even a tiny angle is a failure.
    EXPECT_EQ(stack.transform().rotation(), 0);
    // These words are common to the clamping messages, so one search covers places, boxes and
    // velocities.
    EXPECT_EQ(countLines(t, "beyond the physics' limits"), 0);
}

TEST(PhysicsLimits, QueriesBeyondTheWorldAnswerWithoutAskingBox2D) {
    CratesFolder folder;
    TestEngine t(folder.dir.path());
    ASSERT_TRUE(t->loadSceneNow("Crates"));
    PhysicsWorld& w = world(t);
    // No frame runs before the queries, so the bodies are still where loading put them.
    Collider* floor = t->find("Floor")->getComponent<BoxCollider2D>();
    // Too short to go anywhere: no hit, where Box2D asserts on a ray of no length.
    EXPECT_FALSE(w.raycast({0, 0}, {1, 0}, 1e-30f));
    // As long as a float goes: across the world.
    RaycastHit down = w.raycast({0, 0}, {0, -1}, 3e38f);
    EXPECT_EQ(down.collider, floor);
    EXPECT_NEAR(down.distance, 0.5f, 1e-3f);
    // The ray points back at the world and is long enough to cross it, but a start outside the
    // limits is enough for no hit.
    EXPECT_FALSE(w.raycast({1e30f, 0}, {-1, 0}, 3e38f));
    std::vector<Collider*> all;
    // The results are colliders, so the wall is one entry although its collider keeps a list of
    // boxes.
    w.overlapBox({0, 0}, {3e38f, 3e38f}, kAllLayers, all);
    EXPECT_EQ(all.size(), 4u);  // the floor, the crate, the lid and the wall
    // The same vector is passed again with four entries in it. It ends up empty, so a query
    // replaces what was there and does not add to it.
    w.overlapBox({1e30f, 0}, {1, 1}, kAllLayers, all);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(w.pick({1e30f, 1e30f}), nullptr);
}

}  // namespace
