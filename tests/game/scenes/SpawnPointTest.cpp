// Spawn points placed as objects write the arrival of their door into the scene controller.
#include <gtest/gtest.h>

#include "game/scenes/SceneManagementController.hpp"
#include "support/TestSupport.hpp"

using testing_support::TestEngine;

namespace {

nlohmann::json door(const char* name, float x) {
    return {{"name", name}, {"position", {x, 0}}, {"components", {{{"type", "TransitionObject"}}}}};
}

nlohmann::json spawn(const char* name, const char* doorPath, float x, float y) {
    return {{"name", name},
            {"position", {x, y}},
            {"components", {{{"type", "SpawnPoint"}, {"door", doorPath}, {"sceneController", "SceneManagement"}}}}};
}

}  // namespace

TEST(SpawnPoint, WritesItsPositionAtItsDoorsIndexAndNamesWhatIsWrong) {
    TestEngine t;
    t.loadJson("Spawns", {{"objects",
                           {{{"name", "SceneManagement"},
                             {"components",
                              {{{"type", "SceneManagementController"},
                                {"Transitions", {"Doors/A", "Doors/B", "Doors/C"}},
                                {"PlacesToRespawn", {{1, 1}}}}}}},
                            {{"name", "Doors"}, {"children", {door("A", 0), door("B", 10), door("C", 20), door("Loose", 30)}}},
                            spawn("Arrival C", "Doors/C", 18.5f, -0.55f),
                            spawn("Arrival A", "Doors/A", 2.5f, 0.25f),
                            spawn("Arrival Loose", "Doors/Loose", 28, 0)}}});
    auto* c = t->find("SceneManagement")->getComponent<game::SceneManagementController>();
    // A's point replaces the file's; B keeps none of its own (the content check reports it).
    ASSERT_EQ(c->PlacesToRespawn.size(), 3u);
    EXPECT_EQ(c->PlacesToRespawn[0], (engine::Vec2{2.5f, 0.25f}));
    EXPECT_EQ(c->PlacesToRespawn[2], (engine::Vec2{18.5f, -0.55f}));
    EXPECT_TRUE(t->log().contains("SpawnPoint \"Arrival Loose\": the door \"Doors/Loose\" is not in Transitions"));
}
