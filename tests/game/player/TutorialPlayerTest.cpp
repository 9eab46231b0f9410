// The player in the shipped Tutorial: its passages and spawn points, where the stealth stretch
// begins, and the pause window's button, which is not a tap on the level.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "game/core/Game.hpp"
#include "game/input/InputController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/TransitionObject.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using engine::InputEvent;
using engine::Vec2;

namespace {

/// The Tutorial with the player placed at `start` (as a continue from a save there would).
struct Tutorial {
    testing_support::TestEngine t{GAME_CONTENT_DIR};
    explicit Tutorial(std::optional<Vec2> start = std::nullopt) {
        EXPECT_TRUE(t->loadSceneNow("Tutorial"));
        if (start) hub().RespawnPosition = *start;
        t.frames(30);
    }
    Game& hub() { return *Game::find(*t); }
    PlayerController& player() { return *hub().player; }
    SceneManagementController& flow() { return *hub().SceneManagement; }
    Vec2 playerAt() { return player().transform().position().xy(); }
    engine::Rect boundsOf(const char* path) { return t->find(path)->getComponent<engine::Collider>()->bounds(); }
    void walkTo(float x) { hub().inputController->clickPosition = {x, playerAt().y}; }
};

TEST(TutorialPlayer, ComingOutOfAPassageOrSteppingAsideTakesThePlayerThroughNoOtherPassage) {
    // The arrivals of the passages inside the level (the exit's lies in the next scene).
    std::vector<Vec2> spawns;
    {
        Tutorial level;
        SceneManagementController& flow = level.flow();
        for (std::size_t i = 0; i < flow.Transitions.size(); ++i)
            if (!flow.Transitions[i]->getComponent<game::TransitionObject>()->isInAnotherScene)
                spawns.push_back(flow.PlacesToRespawn[i]);
    }
    ASSERT_EQ(spawns.size(), 2u);
    for (Vec2 spawn : spawns)
        for (float step : {0.0f, -0.5f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "out at x " << spawn.x << ", then " << step);
            Tutorial level(spawn);
            ASSERT_EQ(level.playerAt(), spawn);
            level.walkTo(spawn.x + step);
            level.t.seconds(1);
            EXPECT_FALSE(level.flow().isInTransition);
            EXPECT_FLOAT_EQ(level.playerAt().x, spawn.x + step);
        }
}

TEST(TutorialPlayer, TheStealthStretchBeginsWhereThePlayersOwnBodyEntersIt) {
    Tutorial level(Vec2{44, -0.55f});
    engine::Rect zone = level.boundsOf("Level/StealthSector");
    level.walkTo(zone.min.x + 2);
    for (int i = 0; i < 300 && !level.player().StealthSector; ++i) level.t.frames(1);
    ASSERT_TRUE(level.player().StealthSector);
    // One frame's walk (0.05) may have followed the physics step that found the contact.
    float front = level.boundsOf("Player").max.x;
    EXPECT_GE(front, zone.min.x - 0.02f);
    EXPECT_LE(front, zone.min.x + 0.1f);
}

TEST(TutorialPlayer, AQuickClickOnBackToTheGameClosesThePauseWindowAndWalksNobody) {
    Tutorial level;
    InputController& in = *level.hub().inputController;
    Vec2 start = level.playerAt(), target = in.clickPosition;
    level.t->input().queue({InputEvent::Kind::KeyDown, {}, engine::Key::Escape});
    level.t.frames(1);
    level.t->input().queue({InputEvent::Kind::KeyUp, {}, engine::Key::Escape});
    level.t.frames(1);
    ASSERT_TRUE(level.hub().GameIsPaused);

    Vec2 resume;
    ASSERT_TRUE(level.t->screenPointOf(*level.t->find("PauseCanvas/PausePanel/Resume"), resume));
    resume.x -= 180;  // the button's left end: well left of the player
    level.t->input().queue({InputEvent::Kind::PointerDown, resume});
    level.t->input().queue({InputEvent::Kind::PointerUp, resume});
    level.t.frames(1);
    EXPECT_FALSE(level.hub().GameIsPaused);
    level.t.seconds(1);
    EXPECT_EQ(in.clickPosition, target);
    EXPECT_EQ(in.selectedGameObject.get(), nullptr);
    EXPECT_EQ(level.playerAt(), start);
}

}  // namespace
