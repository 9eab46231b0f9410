// Spawn points placed as objects write the arrival of their door into the scene controller.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/FollowCamera.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/core/SaveSystem.hpp"

#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/TransitionObject.hpp"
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

// A level opened by name, with no door or save behind it, starts the player where a passage of
// the level leads, in the camera's first view; the Tutorial keeps its own start.
TEST(SpawnPoint, ALevelOpenedByNameStartsThePlayerAtAnArrivalInTheFirstView) {
    for (const char* scene : {"Matrix Fase 2 - Corredor Principal", "Matrix Fase 2 - Sala do Elevador",
                              "Matrix Fase 2 - Sala P3", "Matrix Fase 2.1 - Corredor Sala Servidor",
                              "Matrix Fase 2.1 - Sala de Máquinas", "Tutorial"}) {
        SCOPED_TRACE(scene);
        TestEngine t(GAME_CONTENT_DIR);
        ASSERT_TRUE(t->loadSceneNow(scene));
        t.frames(2);
        auto* player = t->find("Player");
        auto* camera = t->find("CameraRig/CM vcam1")->getComponent<engine::FollowCamera>();
        game::SceneManagementController& flow = *game::Game::find(*t)->SceneManagement;
        engine::Vec2 at = player->transform().position().xy();
        engine::Rect view;
        ASSERT_TRUE(camera->confinerBounds(view));
        EXPECT_TRUE(at.x > view.min.x && at.x < view.max.x) << "x " << at.x;
        EXPECT_LT(std::abs(at.x - camera->transform().position().x), camera->orthographicSize * 16.0f / 9.0f);
        bool isArrival = std::string(scene) == "Tutorial";
        for (std::size_t i = 0; i < flow.PlacesToRespawn.size(); ++i)
            if (flow.PlacesToRespawn[i] == at)
                isArrival = !flow.Transitions[i]->getComponent<game::TransitionObject>()->isInAnotherScene;
        EXPECT_TRUE(isArrival) << "at " << at.x << "," << at.y;
        // The save the scene start writes holds the same start.
        auto saved = game::SaveSystem::loadGame(*t);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->respawnPosition, at);
    }
}
