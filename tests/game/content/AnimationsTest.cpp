// The shipped animations, played by the engine's animator: the door's.
#include <gtest/gtest.h>

#include "engine/animation/Animator.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

TEST(ShippedAnimationTest, DoorOpensAndClosesAgainSilentlyItsSoundIsThePlayers) {
    TestEngine t(GAME_CONTENT_DIR);
    GameObject& door = t->createObject("Door");
    SpriteRenderer& sr = door.addComponent<SpriteRenderer>();
    Animator& a = door.addComponent<Animator>();
    a.setController("animations/door.json");
    t.frames(1);
    EXPECT_EQ(a.currentState(), "Closed");
    EXPECT_EQ(sr.sourceRect(), (PixelRect{0, 0, 32, 48}));

    a.setBool("Open", true);
    t.frames(2);
    EXPECT_EQ(a.currentState(), "Opening");
    t.seconds(0.5);
    EXPECT_EQ(a.currentState(), "Open");
    EXPECT_EQ(sr.sourceRect(), (PixelRect{96, 0, 32, 48}));
    a.setBool("Open", false);
    t.seconds(0.5);
    EXPECT_EQ(a.currentState(), "Closed");
    EXPECT_EQ(sr.frame, 0);
    EXPECT_EQ(t->log().count("animation"), 0);
    // No event asks the door for a sound: the player's contact with it plays the door's sound.
    EXPECT_EQ(t->log().count("event of state"), 0);
}

}  // namespace
