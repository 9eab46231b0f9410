// The hack area on the player's child: shut at rest, open only for the reach of a hack attack,
// never what a tap selects, and never taken for the player's own body by passages and zones.
#include "engine/animation/Animator.hpp"
#include "engine/physics/Physics.hpp"
#include "game/player/HackAttackController.hpp"
#include "game/player/HackController.hpp"
#include "game/player/TapLevel.hpp"
#include "game/scenes/SceneManagementController.hpp"

using namespace game;
using engine::Vec2;
using tap_level::TapLevel;

namespace {

engine::Collider& hackArea(TapLevel& level) { return *level.object("Player/HackArea").getComponent<engine::Collider>(); }

/// Runs frames until the hack area is open (at most `seconds`); false if it never opened.
bool runUntilOpen(TapLevel& level, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
        level.t.frames(1);
        if (hackArea(level).isInWorld()) return true;
    }
    return false;
}

TEST(HackArea, ATapOnThePlayerSelectsThePlayerWhicheverWayItFaces) {
    for (bool facingRight : {false, true}) {
        SCOPED_TRACE(facingRight ? "facing right" : "facing left");
        TapLevel level;
        PlayerController& p = level.player();
        p.flip(facingRight);
        Vec2 at = level.playerAt();
        // Inside the body, on the side the hack reaches to.
        level.tap({at.x + (facingRight ? 0.3f : -0.3f), at.y});
        level.t.frames(20);
        EXPECT_EQ(level.input().NameOfGameObject, "Player");
        EXPECT_EQ(level.hub().ObjectClicked.get(), &level.object("Player"));
        EXPECT_EQ(level.playerAt(), at);
    }
}

TEST(HackArea, ADoorOrATerminalJustInFrontOfThePlayerCanBeTapped) {
    for (const char* tag : {"Door", "ActionObject"}) {
        SCOPED_TRACE(tag);
        auto json = tap_level::scene();
        // Facing left, 0.9 to the right of the door's middle: the hack's reach covers its right half.
        tap_level::objectIn(json, "Game")["components"][0]["RespawnPosition"] = {5.9, -1.5};
        tap_level::objectIn(json, "TutorialDoor")["tag"] = tag;
        TapLevel level("Level", json);
        level.tap({4.8f, -1.2f});
        EXPECT_EQ(level.input().NameOfGameObject, "TutorialDoor");
        EXPECT_EQ(level.input().clickPosition, (Vec2{5, -1.5f}));
        level.t.seconds(1);
        EXPECT_EQ(level.playerAt().x, 5.0f);
    }
}

TEST(HackArea, AHackAttackOpensTheAreaForTheMiddleOfTheAttackOnly) {
    TapLevel level;
    PlayerController& p = level.player();
    engine::Collider& area = hackArea(level);
    EXPECT_FALSE(area.isInWorld());
    p.hack->openHackArea();  // no attack, no reach
    level.t.frames(1);
    EXPECT_FALSE(area.isInWorld());

    level.tap({2, level.playerAt().y});
    level.t.frames(5);
    p.HackAttack();
    Vec2 stoppedAt = level.playerAt();
    EXPECT_TRUE(p.isAttacking);
    EXPECT_EQ(p.clickPositionBefore, stoppedAt);
    level.t.frames(1);
    EXPECT_EQ(p.anim->currentState(), "HackAttack");
    EXPECT_FALSE(area.isInWorld()) << "the wind-up reaches nothing";

    double opened = -1, closed = -1;
    for (int i = 1; i <= 120 && closed < 0; ++i) {
        level.t.frames(1);
        if (area.isInWorld() && opened < 0) {
            opened = i / 60.0;
            // Open, it is still no target for a tap: the tap's pick finds nothing at its far end.
            Vec2 at = level.playerAt();
            float ahead = p.transform().localScale().x > 0 ? -1.0f : 1.0f;  // the art faces left
            EXPECT_EQ(engine::PhysicsWorld::of(level.e()).pick({at.x + ahead, at.y}), nullptr);
        }
        if (!area.isInWorld() && opened >= 0) closed = i / 60.0;
    }
    EXPECT_GT(opened, 0.2);
    EXPECT_GT(closed, opened + 0.5);
    EXPECT_TRUE(p.isAttacking) << "it shut before the attack's end";
    level.t.seconds(1);
    EXPECT_FALSE(p.isAttacking);
    EXPECT_EQ(level.playerAt(), stoppedAt);

    // An attack cut short shuts the area before the next physics step.
    p.HackAttack();
    ASSERT_TRUE(runUntilOpen(level, 1));
    p.isAttacking = false;
    level.t.frames(2);
    EXPECT_FALSE(area.isInWorld());
}

TEST(HackArea, OnlyThePlayersOwnBodyUsesPassagesAndZones) {
    auto json = tap_level::scene();
    json["objects"].push_back({{"name", "SceneManagement"},
                               {"components",
                                {{{"type", "SceneManagementController"},
                                  {"Transitions", {"Passage"}},
                                  {"PlacesToRespawn", {{8, -1.5}}}}}}});
    tap_level::objectIn(json, "Passage")["components"].push_back({{"type", "TransitionObject"}});
    json["objects"].push_back(
        {{"name", "StealthZone"},
         {"position", {-7, -1.5}},
         {"components",
          {{{"type", "BoxCollider2D"}, {"size", {1, 2}}, {"isTrigger", true}},
           {{"type", "TriggerEvents"},
            {"tagFilter", "Player"},
            {"onEnter",
             {{{"target", "Player"}, {"component", "PlayerController"}, {"operation", "setStealthSector"},
               {"argument", true}}}}}}}});
    // Facing left 0.3 clear of the passage and the zone (both -7.5..-6.5): the hack reaches over both.
    tap_level::objectIn(json, "Game")["components"][0]["RespawnPosition"] = {-5.8, -1.5};
    TapLevel level("Level", json);
    PlayerController& p = level.player();
    auto& flow = *level.object("SceneManagement").getComponent<SceneManagementController>();
    // On a layer that meets passages and zones, so only the area's own body keeps it out.
    level.object("Player/HackArea").setLayer(0);

    p.HackAttack();
    ASSERT_TRUE(runUntilOpen(level, 1));
    level.t.frames(10);
    EXPECT_FALSE(flow.isInTransition);
    EXPECT_FALSE(p.StealthSector);

    level.t.seconds(1.5);  // the attack is over
    level.tap({-7, level.playerAt().y});
    level.t.seconds(0.5);
    EXPECT_TRUE(flow.isInTransition);
    EXPECT_TRUE(p.StealthSector);
}

}  // namespace
