// The hub's view of the tap interpreter and the player: the selection it mirrors, the life
// readout, and every facade in a scene that lacks the interpreter or the player.
#include "engine/ui/Text.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/player/HackAttackController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/player/TapLevel.hpp"

using namespace game;
using engine::Vec2;
using tap_level::TapLevel;

namespace {

// Checks the hub as a front for the tap interpreter, the player and the life text. In a full
// level, calls through the hub have to show or change the state those components hold. With the
// player or the interpreter left out of the scene, the same calls have to answer with null, false,
// a zero vector or the lowest level, and the setters have to do nothing. Each test builds its own
// level, so a selection or flag changed in one does not reach another.
const std::string& lifeText(TapLevel& level) { return level.object("Hud/Life").getComponent<engine::Text>()->text(); }

TEST(PlayerHub, TheHubMirrorsTheSelectionAndForgetsItWithIt) {
    TapLevel level;
    Game& hub = level.hub();
    // Only pressed, not released: the hub has to show the selection already in this frame, without
    // waiting for the whole tap.
    level.down({2, 1});  // the crate
    level.t.frames(1);
    EXPECT_EQ(hub.ObjectClicked.get(), &level.object("Crate")) << "in the frame of the press";
    level.up();
    level.t.frames(1);
    EXPECT_EQ(hub.ObjectClicked.get(), &level.object("Crate"));
    EXPECT_EQ(hub.scenarioGeneralObjectClicked(), &level.object("Crate"));
    level.down({-2, -1});  // empty space
    level.t.frames(1);
    EXPECT_EQ(hub.ObjectClicked.get(), nullptr);
    level.up();
    level.t.frames(1);
    EXPECT_EQ(hub.scenarioObjectClicked(), nullptr);
    EXPECT_EQ(hub.scenarioGeneralObjectClicked(), nullptr);

    // The tag decides the kind of selection: the same crate, tapped again, now counts as an action
    // object.
    level.object("Crate").setTag("ActionObject");
    level.tap({2, 1});
    EXPECT_EQ(hub.scenarioActionObjectSelected(), &level.object("Crate"));
    // The reset has to clear both sides, the hub's reference and the interpreter's name and flag.
    hub.resetScenarioActionObject();
    EXPECT_EQ(hub.actionScenarioObject.get(), nullptr);
    EXPECT_EQ(level.input().NameOfGameObject, "");
    EXPECT_FALSE(hub.IsclickedActionObject());
}

TEST(PlayerHub, TheLifeReadoutFollowsThePlayersLife) {
    TapLevel level;
    EXPECT_EQ(lifeText(level), "Life: 3");  // the shipped player's full life
    level.player().health->Life = 2;
    level.t.frames(1);
    EXPECT_EQ(lifeText(level), "Life: 2");
    EXPECT_FALSE(level.hub().isPlayerDead());
    level.player().health->Life = 0;
    // No frame runs after life is set to 0: the death query reads the player directly, while the
    // text above needed a frame to catch up.
    EXPECT_TRUE(level.hub().isPlayerDead());
}

TEST(PlayerHub, TheMenuLooksUpNoLifeText) {
    // The objects are the same as in the other tests; only the scene's name differs, and that
    // alone keeps the hub from looking up the text.
    TapLevel level("Menu");
    EXPECT_EQ(level.hub().LifeText.get(), nullptr);
    EXPECT_EQ(lifeText(level), "");
}

TEST(PlayerHub, PlayerFacadesForwardToThePlayer) {
    TapLevel level;
    Game& hub = level.hub();
    PlayerController& p = level.player();
    hub.setPlayerMovement(false);
    EXPECT_FALSE(p.canMove);
    EXPECT_FALSE(hub.canPlayerMove());
    hub.playerRunningMode();
    EXPECT_TRUE(hub.isPlayerInRunningMode());
    p.Hiding = true;
    EXPECT_TRUE(hub.isPlayerHiding());
    p.foreverRun->foreverRunSystem = true;
    EXPECT_TRUE(hub.isForeverRunActive());
    p.hackAttackController->HackingMode = true;
    hub.exitHackMode();
    EXPECT_FALSE(p.hackAttackController->HackingMode);
    hub.hackLVL = HackLevel::Level_1;
    hub.securityLVL = SecurityLevel::Level_2;
    // Despite its name, this call hands the hub's levels to the player, as the player's security
    // level shows.
    hub.getplayerHackAndSecurityStats();
    EXPECT_EQ(hub.getHackLevel(), HackLevel::Level_1);
    EXPECT_EQ(p.securityLVL, SecurityLevel::Level_2);
    EXPECT_EQ(hub.playerPosition(), level.playerAt());
}

TEST(PlayerHub, WithoutAPlayerTheFacadesAreQuiet) {
    TapLevel level("Level", tap_level::scene({"Player"}));
    Game& hub = level.hub();
    level.t.frames(2);
    EXPECT_EQ(hub.player.get(), nullptr);
    EXPECT_EQ(hub.playerPosition(), Vec2{});
    EXPECT_FALSE(hub.isPlayerMoving());
    EXPECT_FALSE(hub.canPlayerMove());
    EXPECT_FALSE(hub.isPlayerInRunningMode());
    EXPECT_FALSE(hub.isPlayerHiding());
    EXPECT_FALSE(hub.isPlayerDead());
    EXPECT_FALSE(hub.isForeverRunActive());
    EXPECT_EQ(hub.getHackLevel(), HackLevel::Level_0);
    // These calls have no result to compare; they only have to return without a player to act on.
    hub.setPlayerMovement(true);
    hub.playerRunningMode();
    hub.exitHackMode();
    hub.getplayerHackAndSecurityStats();
    // The interpreter keeps its target: there is nobody to put it on.
    level.input().clickPosition = {1, 1};
    hub.resetPlayerPosition();
    level.input().resetPlayerPosition();
    EXPECT_EQ(level.input().clickPosition, (Vec2{1, 1}));
    level.tap({5, 0});  // the door: its x, at no player's height
    // With a player the y would be replaced by the player's height; without one the tapped height,
    // 0, stays.
    EXPECT_EQ(level.input().clickPosition, (Vec2{5, 0}));
    EXPECT_EQ(lifeText(level), "");
}

TEST(PlayerHub, WithoutAnInterpreterTheFacadesAreQuietAndThePlayerStays) {
    TapLevel level("Level", tap_level::scene({"Input"}));
    Game& hub = level.hub();
    EXPECT_EQ(hub.inputController.get(), nullptr);
    EXPECT_EQ(hub.clickPosition(), Vec2{});
    EXPECT_EQ(hub.enemyHackedClickPosition(), Vec2{});
    EXPECT_EQ(hub.resetEnemyClickPosition(level.object("Crate")), Vec2{});
    EXPECT_FALSE(hub.getDoubleClickStatus());
    EXPECT_FALSE(hub.getClickToMove());
    EXPECT_EQ(hub.scenarioObjectClicked(), nullptr);
    EXPECT_FALSE(hub.IsclickedActionObject());
    EXPECT_EQ(hub.scenarioActionObjectSelected(), nullptr);
    EXPECT_EQ(hub.scenarioGeneralObjectClicked(), nullptr);
    // The setters have no interpreter to store into, so the status read back below is still false.
    hub.setDoubleClickStatus(true);
    hub.setStopClickToMove(true);
    hub.resetScenarioActionObject();
    hub.resetScenarioObject();
    hub.resetPlayerPosition();
    EXPECT_FALSE(hub.getDoubleClickStatus());

    Vec2 start = level.playerAt();
    // This point would normally start a walk to the right, about a unit within these frames;
    // without the interpreter the tap gives the player no target.
    level.tap({2, start.y});
    level.t.frames(20);
    EXPECT_EQ(level.playerAt(), start);
    // The readout depends on the player's life and not on the interpreter, so it is still filled
    // in.
    EXPECT_EQ(lifeText(level), "Life: 3");
}

}  // namespace
