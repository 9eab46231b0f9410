// The room's missions in the shipped "Quarto de Vovodevoru", played through frames and taps:
// each mission entered as the sequence says and leading to the next, the objects that refuse a
// tap out of turn, the bed, the frozen fall of the poster, a dialogue's end, and the props drawn
// in front of or behind Vovodevoru.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

#include "engine/animation/Animator.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/render/GlobalLight2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/dialogue/DialogueTrigger.hpp"
#include "game/dialogue/InfoTextManager.hpp"
#include "game/room/SysData.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "tests/game/room/RoomFixture.hpp"

using namespace room;
using engine::Vec2;

namespace {

bool shown(Room& r, const char* path) { return r.object(path).activeInHierarchy(); }
bool alarmOn(Room& r) {
    auto* alert = r.object("Background/FXRedAlert").getComponent<engine::SpriteRenderer>();
    return shown(r, "Background/FXRedAlert") && alert->enabled();
}
float light(Room& r) { return r.e().find("Global Light 2D")->getComponent<engine::GlobalLight2D>()->intensity; }
bool released(Room& r) { return r.walker().isMoving && r.walker().canClick; }

TEST(RoomMissions, TheSequencePlaysRowByRowFromSleepToTheVirtualWorld) {
    Room r;
    // 0, room start: asleep in bed; 12 one frame and a second later.
    EXPECT_EQ(r.mission(), 0);
    EXPECT_TRUE(r.walker().isSleeping);
    EXPECT_EQ(r.at(), kBed);
    EXPECT_EQ(r.state(), 0);
    EXPECT_FALSE(shown(r, "One Click"));
    EXPECT_FALSE(r.object("Interactable/Img_Switch").getComponent<engine::BoxCollider2D>()->enabled());
    r.t.seconds(0.95);
    EXPECT_EQ(r.mission(), 0);
    ASSERT_TRUE(r.runUntil([&] { return r.mission() == 12; }, 0.2));

    // 12: the first dialogue two seconds later; its end leads to 13.
    r.t.seconds(1.9);
    EXPECT_FALSE(r.dialogues().dialogueIsExecuting);
    ASSERT_TRUE(r.runUntil([&] { return r.dialogues().dialogueIsExecuting; }, 0.2));
    EXPECT_EQ(r.dialogues().nameOfDialogueInExecution, "Diálogo de início");
    EXPECT_FALSE(alarmOn(r));
    r.readDialogue();

    // 13: red alert, the alarm looping, the tap hint; the bed wakes him.
    EXPECT_EQ(r.mission(), 13);
    EXPECT_TRUE(alarmOn(r));
    EXPECT_EQ(r.sound().clip(), "alarm");
    EXPECT_TRUE(r.sound().loop());
    EXPECT_TRUE(r.sound().isPlaying());
    EXPECT_TRUE(shown(r, "One Click"));
    r.t.seconds(1);  // the dialog-box opening gives the taps back
    r.tap("Interactable/Img_Bed");
    EXPECT_FALSE(shown(r, "One Click"));
    EXPECT_EQ(r.state(), 1);
    ASSERT_TRUE(r.runUntil([&] { return !r.walker().isSleeping; }, 1));
    // The poster: he walks to it, and arrival leads to 14.
    r.tap("Interactable/Img_FallPoster");
    ASSERT_TRUE(r.runUntil([&] { return r.mission() == 14; }, 8));
    EXPECT_EQ(r.at(), kPosterSpot);

    // 14: the poster falls; the switch becomes tappable; 1 three seconds later.
    EXPECT_FALSE(r.object("Interactable/Img_FallPoster").getComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_TRUE(r.object("Interactable/Img_Switch").getComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_TRUE(r.object("Interactable/Img_FallPoster").getComponent<engine::Animator>()->getBool("PosterFalling"));
    r.t.seconds(2.9);
    EXPECT_EQ(r.mission(), 14);
    ASSERT_TRUE(r.runUntil([&] { return r.mission() == 1; }, 0.2));
    EXPECT_FALSE(shown(r, "Interactable/Img_FallPoster"));

    // 1: the switch, from where he stands: lights on, red alert off, the computer's screen on.
    float lampOff = light(r);
    r.tap("Interactable/Img_Switch");
    ASSERT_TRUE(r.runUntil([&] { return r.mission() == 2; }, 1));
    EXPECT_FALSE(shown(r, "Background/FXRedAlert"));
    EXPECT_FLOAT_EQ(light(r), 0.25f);
    EXPECT_LT(lampOff, 0.25f);
    EXPECT_TRUE(shown(r, "Lights/Luz do teto"));
    EXPECT_FALSE(shown(r, "Interactable/Img_ServerNetwork/Em espera"));
    EXPECT_TRUE(r.object("Interactable/Img_PC").getComponent<engine::Animator>()->getBool("TurnOn"));
    EXPECT_FLOAT_EQ(std::fabs(r.object("Interactable/Img_Switch").transform().rotation()), 180.0f);

    // 2: the power comes on (3 s, taps off), then Vizav speaks; info texts allowed from now on.
    EXPECT_TRUE(r.hub().getClickToMove());
    EXPECT_EQ(r.sound().clip(), "power_on");
    EXPECT_FALSE(shown(r, "Interactable/Img_PC/Symbol"));
    r.t.seconds(2.9);
    EXPECT_FALSE(r.dialogues().dialogueIsExecuting);
    ASSERT_TRUE(r.runUntil([&] { return r.dialogues().dialogueIsExecuting; }, 0.2));
    EXPECT_EQ(r.dialogues().nameOfDialogueInExecution, "Diálogo de saudacoes de Vizav");
    EXPECT_EQ(r.sound().clip(), "Dask Game - Fase 1 - Iords Voz");
    EXPECT_FALSE(r.hub().getClickToMove());
    EXPECT_TRUE(r.hub().textManager->canShowText);
    r.readDialogue();

    // 3: the taps come back after half a second; the computer leads to 4 on arrival.
    EXPECT_EQ(r.mission(), 3);
    EXPECT_FALSE(r.sound().isPlaying());  // Vizav's voice stops with his dialogue
    r.t.seconds(0.4);
    EXPECT_FALSE(released(r));
    ASSERT_TRUE(r.runUntil([&] { return released(r); }, 0.2));
    r.tap("Interactable/Img_PC");
    ASSERT_TRUE(r.runUntil([&] { return r.mission() == 4; }, 8));

    // 4: the chip (4 s), then "Diálogo de busca de solda", whose end leads to 5.
    r.t.frames(2);
    EXPECT_TRUE(r.walker().isInteracting);
    EXPECT_EQ(r.sound().clip(), "chip");
    r.t.seconds(3.9);
    ASSERT_TRUE(r.runUntil([&] { return r.dialogues().dialogueIsExecuting; }, 0.2));
    EXPECT_FALSE(r.walker().isInteracting);
    EXPECT_EQ(r.dialogues().nameOfDialogueInExecution, "Diálogo de busca de solda");
    r.readDialogue();

    // 5: a second's wait; the soldering table leads to 6.
    EXPECT_EQ(r.mission(), 5);
    r.t.seconds(0.9);
    EXPECT_FALSE(released(r));
    ASSERT_TRUE(r.runUntil([&] { return released(r); }, 0.2));
    r.tap("Interactable/Img_MesaDeSoldaA");
    ASSERT_TRUE(r.runUntil([&] { return r.mission() == 6; }, 8));
    EXPECT_EQ(r.at(), kTableSpot);

    // 6: soldering (4 s) with the machine running, then "Diálogo de solda completo".
    auto* machine = r.object("Interactable/Img_MesaDeSoldaA").getComponent<engine::Animator>();
    r.t.frames(1);
    EXPECT_TRUE(machine->enabled());
    EXPECT_EQ(r.sound().clip(), "soldering");
    r.t.seconds(3.9);
    ASSERT_TRUE(r.runUntil([&] { return r.dialogues().dialogueIsExecuting; }, 0.2));
    EXPECT_FALSE(machine->enabled());
    EXPECT_EQ(r.dialogues().nameOfDialogueInExecution, "Diálogo de solda completo");
    r.readDialogue();

    // 7: a second's wait; the server leads to 8.
    EXPECT_EQ(r.mission(), 7);
    ASSERT_TRUE(r.runUntil([&] { return released(r); }, 1.1));
    r.tap("Interactable/Img_ServerNetwork");
    ASSERT_TRUE(r.runUntil([&] { return r.mission() == 8; }, 8));
    EXPECT_EQ(r.at(), kServerSpot);

    // 8: the teleport shows, taps off; 3 s, the fade, 3 s, and "Tutorial".
    EXPECT_TRUE(shown(r, "Interactable/Teleport/Aberto"));
    EXPECT_TRUE(r.hub().getClickToMove());
    EXPECT_FALSE(r.walker().isMoving);
    r.t.seconds(5.9);
    EXPECT_EQ(r.e().activeSceneName(), "Quarto de Vovodevoru");
    ASSERT_TRUE(r.runUntil([&] { return r.e().activeSceneName() == "Tutorial"; }, 0.3));
}

TEST(RoomMissions, TheSwitchRefusesTapsUntilThePosterHasFallen) {
    Room r;
    r.playTo(13);
    r.t.seconds(1);
    // Where the switch is, a tap finds the poster that hides it: the switch's collider is off.
    engine::GameObject& sw = r.object("Interactable/Img_Switch");
    Vec2 px = engine::Camera::main(r.e())->worldToScreen(sw.transform().position());
    r.tapScreen(px);
    EXPECT_EQ(r.hub().scenarioObjectClicked(), &r.object("Interactable/Img_FallPoster"));
    // Chosen by hand with him on its spot, the switch still waits for mission 1.
    r.walker().isSleeping = false;
    r.walker().isMoving = r.walker().canClick = true;
    r.walker().transform().setPosition(engine::Vec3{kPosterSpot.x, kPosterSpot.y, 0});
    r.input().selectedGameObject = &sw;
    r.t.frames(3);
    EXPECT_EQ(r.mission(), 13);
    EXPECT_TRUE(shown(r, "Background/FXRedAlert"));
    EXPECT_LT(light(r), 0.25f);
    EXPECT_EQ(sw.transform().rotation(), 0.0f);
}

TEST(RoomMissions, TapsDoNotMoveHimWhileThePosterFallsAndAreForgottenAfter) {
    Room r;
    r.playTo(14);
    for (int i = 0; i < 5; ++i) {
        r.tapWorld({5.0f, -3.5f});
        r.t.seconds(0.4);
        EXPECT_EQ(r.at(), kPosterSpot);
    }
    ASSERT_TRUE(r.runUntil([&] { return r.mission() == 1; }, 2));
    EXPECT_EQ(r.walker().clickPositionBefore, kPosterSpot);
    r.t.seconds(1);
    EXPECT_EQ(r.at(), kPosterSpot);
}

TEST(RoomMissions, AcrossTheRoomTheComputerIsReachedByTheWaypointsAndTheChipStartsOnArrival) {
    Room r;
    r.playTo(3);
    ASSERT_TRUE(r.runUntil([&] { return released(r); }, 1));
    // From the left half, by the soldering table.
    r.walker().transform().setPosition(engine::Vec3{kTableSpot.x, kTableSpot.y, 0});
    r.hub().resetRealWorldPlayerPosition();
    r.tap("Interactable/Img_PC");
    bool byW2 = false, byW1 = false;
    ASSERT_TRUE(r.runUntil([&] {
        byW2 = byW2 || r.at() == r.walker().wayPoint2;
        byW1 = byW1 || (byW2 && r.at() == r.walker().wayPoint1);
        return r.mission() == 4;
    }, 8));
    EXPECT_TRUE(byW2);
    EXPECT_TRUE(byW1);
    EXPECT_EQ(r.at(), kPcSpot);
    r.t.frames(2);
    EXPECT_TRUE(r.walker().isInteracting);
    EXPECT_EQ(r.state(), 2);  // taps are off: the walk's own step stands him, every frame
    EXPECT_TRUE(r.hub().getClickToMove());
    EXPECT_EQ(r.sound().clip(), "chip");
}

TEST(RoomMissions, TheBedLaysHimDownOnlyWithinTwoUnitsAndWakesHimAgain) {
    Room r;
    r.playTo(13);
    r.t.seconds(1);
    r.tap("Interactable/Img_Bed");
    ASSERT_TRUE(r.runUntil([&] { return released(r) && !r.walker().isSleeping; }, 1.5));
    // Far from the bed: the tap only walks him there.
    r.tapWorld({7.0f, -4.0f});
    ASSERT_TRUE(r.runUntil([&] { return r.at() == r.input().clickPosition; }, 3));
    ASSERT_GT(std::hypot(r.at().x - r.object("Interactable/Img_Bed").transform().position().x,
                         r.at().y - r.object("Interactable/Img_Bed").transform().position().y),
              2.0f);
    r.tap("Interactable/Img_Bed");
    EXPECT_FALSE(r.walker().isSleeping);
    EXPECT_EQ(r.state(), 8);
    ASSERT_TRUE(r.runUntil([&] { return r.walker().isSleeping; }, 4));
    EXPECT_EQ(r.at(), kBed);
    EXPECT_EQ(r.state(), 6);
    EXPECT_FALSE(r.walker().isMoving);
    EXPECT_FALSE(r.walker().facingRight);
    // Within reach, the next tap wakes him from lying down.
    ASSERT_TRUE(r.runUntil([&] { return r.walker().canClick; }, 1.2));
    r.tap("Interactable/Img_Bed");
    EXPECT_EQ(r.state(), 7);
    ASSERT_TRUE(r.runUntil([&] { return released(r) && !r.walker().isSleeping; }, 1.5));
    EXPECT_EQ(r.mission(), 13);
}

TEST(RoomMissions, EveryDialogueEndingInTheRoomAddsExactlyOneToTheMission) {
    Room r;
    r.playTo(5);
    for (int from : {5, 9, 20}) {
        SCOPED_TRACE(from);
        r.stage().SetMissionId(from);
        auto& trigger = *r.object("Dialogues/Diálogo de busca de solda").getComponent<game::DialogueTrigger>();
        trigger.playedBefore = false;
        trigger.canPlay = true;
        std::size_t logged = r.e().log().lines().size();
        r.dialogues().playDialogueOnScene("Diálogo de busca de solda");
        r.readDialogue();
        EXPECT_EQ(r.mission(), from + 1);
        EXPECT_TRUE(r.loggedSince(logged, "Mission LOG = " + std::to_string(from + 1)));
    }
}

TEST(RoomMissions, APropInFrontOfHimIsDrawnAboveHimAndOneBehindHimBelow) {
    Room r;
    r.freeWalkerAt(kBed);
    const int his = r.pictures().GetLayer();
    auto orderOf = [&](const char* path) { return r.object(path).getComponent<engine::SpriteRenderer>()->sortingOrder; };
    auto standAt = [&](float y) {
        r.walker().transform().setPosition(engine::Vec3{0, y, 0});
        r.hub().resetRealWorldPlayerPosition();
        r.t.frames(1);
    };
    // The backpack's foot is at -4.45, in front of the floor he walks; the desk's at -2.6, by the wall.
    standAt(-3.0f);
    EXPECT_EQ(orderOf("Info/Mochila"), his + 10);
    EXPECT_LT(orderOf("Interactable/Img_PC"), his);
    standAt(-2.4f);  // behind the desk's foot: the desk is in front of him, with the symbol on its screen
    EXPECT_EQ(orderOf("Interactable/Img_PC"), his + 10);
    EXPECT_EQ(orderOf("Interactable/Img_PC/Symbol"), his + 10);
    standAt(-4.8f);  // in front of everything
    EXPECT_EQ(orderOf("Info/Mochila"), his - 10);
    EXPECT_EQ(orderOf("Interactable/Img_PC"), his - 10);
    EXPECT_EQ(orderOf("Interactable/Img_PC/Symbol"), his - 10);
}

TEST(RoomMissions, WhileTheRoomSleepsAnyKeyOrButtonHeldOrAPhonesFirstTouchCountsAsMissionOne) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        Room r;
        r.e().platform().setKind(phone ? engine::PlatformKind::Phone : engine::PlatformKind::Desktop);
        r.e().input().queue({engine::InputEvent::Kind::PointerDown, {100, 100}, engine::Key::Other, phone});
        r.t.frames(1);
        EXPECT_EQ(r.mission(), 1);
        // The sleep routine moves the room on a second after its start all the same.
        ASSERT_TRUE(r.runUntil([&] { return r.mission() == 12; }, 1.1));
    }
    Room keys;
    keys.e().input().queue({engine::InputEvent::Kind::KeyDown, {}, engine::Key::Space});
    keys.t.frames(1);
    EXPECT_EQ(keys.mission(), 1);
}

}  // namespace

namespace {

/// The shipped room's scene file without some of its objects ("Name" or "Parent/Child").
nlohmann::json roomWithout(std::initializer_list<std::string> paths) {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/scenes/quarto.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (const std::string& path : paths) {
        auto slash = path.find('/');
        nlohmann::json* list = &scene["objects"];
        std::string name = path;
        if (slash != std::string::npos) {
            for (auto& o : *list)
                if (o["name"] == path.substr(0, slash)) list = &o["children"];
            name = path.substr(slash + 1);
        }
        for (auto it = list->begin(); it != list->end(); ++it)
            if ((*it)["name"] == name) {
                list->erase(it);
                break;
            }
    }
    return scene;
}

bool logHas(Room& r, const std::string& part) {
    for (const auto& line : r.e().log().lines())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

TEST(RoomMissions, AMissingRegistryOrRedAlertIsNamedInTheLogAndTheRoomGoesOn) {
    {
        Room r;
        r.t.loadJson("Quarto de Vovodevoru", roomWithout({"SysData"}));
        r.t.seconds(4);
        EXPECT_TRUE(logHas(r, "StageManager on \"StageManager\": no scene object \"SysData\""));
        EXPECT_TRUE(logHas(r, "PlayerMovement on \"Vovodevoru\": no scene object \"SysData\""));
        EXPECT_TRUE(logHas(r, "InteractionCheck on \"Room/Interactable/Img_Bed\": no scene object \"SysData\""));
    }
    Room r;
    r.t.loadJson("Quarto de Vovodevoru", roomWithout({"Background/FXRedAlert"}));
    r.t.frames(1);
    r.playTo(13);
    EXPECT_TRUE(logHas(r, "the alarm needs the scene object \"Background/FXRedAlert\" with a SpriteRenderer"));
    EXPECT_TRUE(r.sound().isPlaying());  // the rest of the alarm still comes
    EXPECT_TRUE(r.object("One Click").activeSelf());
}

}  // namespace
