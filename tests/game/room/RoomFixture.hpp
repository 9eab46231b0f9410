/*
 * Loads the real scene into a test engine and turns a player's actions into queued pointer events
 * followed by frames, so the game's own code does the reacting. Accessors look their object up
 * again on each call, and waiting goes through runUntil, which gives up after a set number of
 * frames. On top of these, playTo strings taps and dialogues into the mission order 12, 13, 14,
 * then 1 to 8. freeWalkerAt does the opposite: it halts the mission routines so that walking can
 * be tested alone.
 */
#pragma once
// The shipped room, "Quarto de Vovodevoru", driven frame by frame with taps as a player makes
// them: on its objects (where a tap picks them), on world points and on the dialogue box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/input/InputController.hpp"
#include "game/room/PlayerAnimation.hpp"
#include "game/room/PlayerMovement.hpp"
#include "game/room/StageManager.hpp"
#include "support/TestSupport.hpp"

namespace room {

using engine::InputEvent;
using engine::Vec2;

// Where he comes to rest after a tap on the matching object. The walk tests compare these with his
// position by exact equality, so they must match the room's own values to the last digit.
inline constexpr Vec2 kBed{2.8f, -3.65f};
inline constexpr Vec2 kPosterSpot{-4.92f, -2.56f};
inline constexpr Vec2 kPcSpot{1.15f, -2.75f};
inline constexpr Vec2 kTableSpot{-6.55f, -3.2f};
inline constexpr Vec2 kServerSpot{-4.0f, -3.2f};

struct Room {
    testing_support::TestEngine t;

    explicit Room(const std::string& language = "pt") : t(GAME_CONTENT_DIR, language) {
        // EXPECT rather than ASSERT, because a constructor cannot use gtest's fatal assertions.
        EXPECT_TRUE(t->loadSceneNow("Quarto de Vovodevoru"));
        t.frames(1);
    }

    engine::Engine& e() { return *t; }
    game::Game& hub() { return *game::Game::find(e()); }
    game::StageManager& stage() { return *e().find("StageManager")->getComponent<game::StageManager>(); }
    game::PlayerMovement& walker() { return *e().find("Vovodevoru")->getComponent<game::PlayerMovement>(); }
    game::PlayerAnimation& pictures() { return *e().find("Vovodevoru")->getComponent<game::PlayerAnimation>(); }
    game::InputController& input() { return *hub().inputController; }
    game::DialogueManager& dialogues() { return *hub().dialogueManager; }
    engine::AudioSource& sound() { return *e().find("AudioManager")->getComponent<engine::AudioSource>(); }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = e().findAny(path);
        // Throwing names the missing path in the test report instead of dereferencing null.
        if (!o) throw std::runtime_error("no object " + path + " in the room");
        return *o;
    }
    int mission() { return stage().missionId; }
    int state() { return pictures().GetState(); }
    Vec2 at() { return walker().transform().position().xy(); }
    // `from` is an index into the log, such as its size before an action. The whole line must
    // equal `text`, and a `from` at or past the end gives false.
    bool loggedSince(std::size_t from, const std::string& text) {
        const auto& lines = e().log().lines();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].text == text) return true;
        return false;
    }

    // Press and release go into separate frames, so one tap costs two frames of game time.
    void tapScreen(Vec2 px) {
        e().input().queue({InputEvent::Kind::PointerDown, px});
        t.frames(1);
        e().input().queue({InputEvent::Kind::PointerUp, px});
        t.frames(1);
    }
    /// A tap where a tap picks the object (its collider's centre).
    void tap(const std::string& path) {
        Vec2 px;
        ASSERT_TRUE(e().screenPointOf(object(path), px)) << path << " is not on screen";
        tapScreen(px);
    }
    void tapWorld(Vec2 world) { tapScreen(engine::Camera::main(e())->worldToScreen({world.x, world.y, 0})); }

    /// Runs frames until `done` holds, for at most `seconds`; false if it never did.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // The budget counts 60 frames to the second plus one: 3.5 s gives 211. The check precedes
        // each frame, so a condition that already holds costs no time.
        for (int i = 0; i < int(seconds * 60) + 1; ++i) {
            if (done()) return true;
            t.frames(1);
        }
        return done();
    }
    /// Taps the dialogue box until the dialogue on screen is over.
    void readDialogue() {
        ASSERT_TRUE(runUntil([&] { return dialogues().dialogueIsExecuting; }, 5)) << "no dialogue came";
        // The cap of 60 taps makes a dialogue that never closes fail below instead of looping
        // forever.
        for (int i = 0; i < 60 && dialogues().dialogueIsExecuting; ++i) tap("DialogueCanvas/DialogueBox");
        ASSERT_FALSE(dialogues().dialogueIsExecuting);
    }

    /// Plays the room from its start up to the moment mission `target` is entered.
    void playTo(int target) {
        auto reached = [&] { return mission() == target; };
        // Once the target is reached every later step returns before acting, so playTo(14) stops
        // ahead of the wait for mission 1. `within` starts after `act`, which has its own time
        // limits.
        auto step = [&](int next, const std::function<void()>& act, double within) {
            if (reached()) return;
            act();
            ASSERT_TRUE(runUntil([&] { return mission() == next; }, within)) << "mission " << next << " never came";
        };
        step(12, [] {}, 2);
        step(13, [&] { readDialogue(); }, 1);
        step(14, [&] {
            tap("Interactable/Img_Bed");
            // The bed tap has to get him up and taps have to be accepted again before the poster
            // is tapped.
            ASSERT_TRUE(runUntil([&] { return !walker().isSleeping && walker().canClick; }, 2));
            tap("Interactable/Img_FallPoster");
        }, 12);
        step(1, [] {}, 3.5);
        step(2, [&] { tap("Interactable/Img_Switch"); }, 2);
        step(3, [&] { readDialogue(); }, 1);
        step(4, [&] {
            // isMoving is awaited before any tap is made, so it means that he may walk, not that
            // he is walking.
            ASSERT_TRUE(runUntil([&] { return walker().isMoving && walker().canClick; }, 2));
            tap("Interactable/Img_PC");
        }, 12);
        step(5, [&] { readDialogue(); }, 1);
        step(6, [&] {
            ASSERT_TRUE(runUntil([&] { return walker().isMoving && walker().canClick; }, 2));
            tap("Interactable/Img_MesaDeSoldaA");
        }, 12);
        step(7, [&] { readDialogue(); }, 1);
        step(8, [&] {
            ASSERT_TRUE(runUntil([&] { return walker().isMoving && walker().canClick; }, 2));
            tap("Interactable/Img_ServerNetwork");
        }, 12);
    }

    /// The missions stopped where they are and Vovodevoru free at `where`, for the walk alone.
    void freeWalkerAt(Vec2 where) {
        // Halted first, so that no mission routine changes the flags set below.
        stage().stopAllRoutines();
        game::PlayerMovement& w = walker();
        w.isSleeping = false;
        w.isMoving = w.canClick = true;
        w.transform().setPosition(engine::Vec3{where.x, where.y, 0});
        // An object chosen earlier would keep pulling him to its spot, away from `where`.
        hub().resetScenarioObject();
        hub().resetRealWorldPlayerPosition();
        t.frames(1);
    }
};

}  // namespace room
