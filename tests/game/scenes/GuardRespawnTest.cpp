// Guards blown up by the player come back: every guard switched off returns where it started, free
// and patrolling, 5 s after the first of them went; blasts while that is pending bring nobody
// back sooner or twice.
#include <gtest/gtest.h>

#include "game/core/Game.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/enemies/EnemyHackController.hpp"
#include "game/input/InputController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using nlohmann::json;

namespace {

struct Guards : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    void SetUp() override {
        json objects = json::array();
        objects.push_back({{"name", "Game"}, {"template", "Game"}});
        objects.push_back({{"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"position", {0, 0, -10}},
                           {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
        objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputController"}}}}});
        objects.push_back({{"name", "Ground"},
                           {"tag", "Ground"},
                           {"layer", 10},
                           {"position", {0, -3}},
                           {"components", {{{"type", "BoxCollider2D"}, {"size", {80, 1}}}}}});
        objects.push_back({{"name", "SceneManagement"}, {"components", {{{"type", "SceneManagementController"}}}}});
        objects.push_back({{"name", "Guarda A"}, {"template", "GuardMelee"}, {"position", {-20, -1.7}}});
        objects.push_back({{"name", "Guarda B"}, {"template", "GuardMelee"}, {"position", {20, -1.7}}});
        objects.push_back({{"name", "Guarda Apagada"}, {"template", "GuardMelee"}, {"active", false}, {"position", {30, -1.7}}});
        objects.push_back({{"name", "Player"}, {"template", "Player"}});
        t.loadJson("Boot", {{"objects", {{{"name", "Game"}, {"template", "Game"}}}}});
        Game::find(*t)->hackLVL = HackLevel::Level_2;
        Game::find(*t)->RespawnPosition = {0, -1.7f};
        t.loadJson("Matrix Fase 2.1 - Sala de Máquinas", {{"objects", objects}});
        t.frames(5);
    }
    engine::GameObject& guard(const char* name) { return *t->findAny(name); }
    SceneManagementController& flow() { return *t->find("SceneManagement")->getComponent<SceneManagementController>(); }
    /// The guard taken over by a hack, walked off its round, and blown up by a tap on it.
    void blowUp(const char* name) {
        engine::GameObject& g = guard(name);
        auto* hack = g.getComponent<EnemyHackController>();
        hack->enemyHacked = hack->enemyWasHacked = true;
        g.getComponent<EnemyController>()->canPatrol = false;
        g.transform().setPosition(engine::Vec3{g.transform().position().x + 3, -1.7f, 0});
        t->find("Input")->getComponent<InputController>()->selectedGameObject = &g;
        hack->destroyHackedEnemy();
        t.frames(10);
        ASSERT_FALSE(g.activeSelf()) << name;
    }
};

TEST_F(Guards, TwoBlownUpWithinFiveSecondsComeBackOnceFiveSecondsAfterTheFirst) {
    ASSERT_EQ(flow().ListOfEnemies.size(), 2u);  // the one switched off from the start is not listed
    engine::Vec2 startA = guard("Guarda A").getComponent<EnemyHackController>()->initialPosition;
    blowUp("Guarda A");  // at 0 s (and 10 frames)
    t.seconds(2);
    blowUp("Guarda B");  // at 2.33 s
    t.seconds(2.4);      // 4.73 s after the first
    EXPECT_FALSE(guard("Guarda A").activeSelf());
    EXPECT_FALSE(guard("Guarda B").activeSelf());
    // They come back together in the frame the first's 5 s are over.
    int frames = 0;
    while (!guard("Guarda A").activeSelf() && frames < 60) {
        t.frames(1);
        ++frames;
    }
    EXPECT_GE(frames, 14);
    EXPECT_LE(frames, 17);
    for (const char* name : {"Guarda A", "Guarda B"}) {
        engine::GameObject& g = guard(name);
        EXPECT_TRUE(g.activeSelf()) << name;
        auto* hack = g.getComponent<EnemyHackController>();
        EXPECT_NEAR(g.transform().position().x, hack->initialPosition.x, 0.1f) << name;
        EXPECT_FALSE(hack->enemyHacked) << name;
        EXPECT_FALSE(hack->enemyWasHacked) << name;
        EXPECT_TRUE(g.getComponent<EnemyController>()->canPatrol) << name;
    }
    EXPECT_NEAR(guard("Guarda A").transform().position().x, startA.x, 0.1f);
    EXPECT_FALSE(guard("Guarda Apagada").activeSelf());
    // B's blast started no second return: blown up again, A stays gone until its own 5 s are over.
    t.seconds(1);
    blowUp("Guarda A");
    t.seconds(4.7);
    EXPECT_FALSE(guard("Guarda A").activeSelf());
    t.seconds(0.3);
    EXPECT_TRUE(guard("Guarda A").activeSelf());
}

}  // namespace
