// Hiding: a tap on the player hides it (a layer guards and shots do not meet, no walking), a
// second tap at least 0.5 s later brings it out, and it may walk 0.5 s after that. Dialogues
// and info texts keep it as it is.
#include "engine/animation/Animator.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/dialogue/InfoTextHandler.hpp"
#include "game/dialogue/InfoTextManager.hpp"
#include "game/player/TapLevel.hpp"

using namespace game;
using engine::Vec2;
using State = PlayerController::PlayerState;
using tap_level::TapLevel;

namespace {

// Follows one player along a single clock: hidden at 0 s, tapped again at about 0.3 s inside the
// lock, and tapped a third time at about 0.8 s, when the lock has run out. Each wait builds on the
// ones before it, so changing one shifts every later check.
TEST(Hiding, ATapHidesASecondWithinHalfASecondDoesNothingOneLaterComesOut) {
    TapLevel level;
    PlayerController& p = level.player();
    Vec2 at = level.playerAt();
    level.tap(at);
    EXPECT_TRUE(p.Hiding);
    EXPECT_TRUE(p.isHiding);
    EXPECT_FALSE(p.canMove);
    EXPECT_EQ(p.playerState, State::HIDING);
    EXPECT_EQ(p.gameObject().layer(), PlayerController::kHiddenLayer);
    EXPECT_TRUE(level.hub().isPlayerHiding());
    level.t.frames(1);
    // The fields above are checked straight after the tap, while the animator's bool is given a
    // frame first.
    EXPECT_TRUE(p.anim->getBool("Hide"));

    level.t.seconds(0.3);
    level.tap(at);  // within the lock
    EXPECT_TRUE(p.Hiding);
    level.tap({2, at.y});  // no walking while hidden
    // This wait does two jobs: it gives a wrongly accepted walk time to show, and it carries the
    // clock past the 0.5 s lock for the next tap.
    level.t.seconds(0.5);
    EXPECT_EQ(level.playerAt(), at);

    level.tap(at);
    EXPECT_FALSE(p.Hiding) << "out at once";
    EXPECT_EQ(p.gameObject().layer(), PlayerController::kPlayerLayer);
    EXPECT_FALSE(p.canMove) << "walking waits 0.5 s more";
    // The extra 0.05 s is a margin of three frames at 60 a second over the 0.5 s delay.
    level.t.seconds(0.55);
    EXPECT_TRUE(p.canMove);
    EXPECT_FALSE(p.isHiding);
    // The same target was ignored while hidden, so moving now shows that hiding was what held the
    // player.
    level.tap({2, at.y});
    level.t.seconds(0.3);
    EXPECT_GT(level.playerAt().x, at.x);
}

// Runs four combinations, each blocker with the player hidden and not hidden, and expects one tap
// to change nothing in any of them.
TEST(Hiding, ADialogueOrAnInfoTextKeepsThePlayerAsItIs) {
    struct Case {
        const char* name;
        bool dialogue;
    };
    for (Case c : {Case{"dialogue", true}, Case{"info text", false}}) {
        for (bool hiddenBefore : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (hiddenBefore ? ", hidden" : ", not hidden"));
            auto json = tap_level::scene();
            json["objects"].push_back({{"name", "DialogueManager"}, {"components", {{{"type", "DialogueManager"}}}}});
            json["objects"].push_back({{"name", "InfoTextManager"}, {"components", {{{"type", "InfoTextManager"}}}}});
            json["objects"].push_back({{"name", "Info"}, {"components", {{{"type", "InfoTextHandler"}}}}});
            TapLevel level("Level", json);
            PlayerController& p = level.player();
            Vec2 at = level.playerAt();
            if (hiddenBefore) {
                level.tap(at);
                // Outlasts the 0.5 s lock; otherwise the lock alone could explain why the later
                // tap does not bring the player out.
                level.t.seconds(0.6);
                ASSERT_TRUE(p.Hiding);
            }
            auto& info = *level.object("Info").getComponent<InfoTextHandler>();
            if (c.dialogue) {
                level.object("DialogueManager").getComponent<DialogueManager>()->dialogueIsExecuting = true;
            } else {
                level.object("InfoTextManager").getComponent<InfoTextManager>()->list_Of_InfoTexts.push_back(&info);
                info.textHasStarted = true;
            }
            // Confirms that the hub sees the state set by hand above, so a broken setup stops
            // here.
            ASSERT_TRUE(c.dialogue ? level.hub().isDialogueExecuting() : level.hub().isInfoTextShowing());
            level.tap(at);
            level.t.seconds(0.6);
            EXPECT_EQ(p.Hiding, hiddenBefore);
        }
    }
}

TEST(Hiding, HiddenFromTheHubAndFromContent) {
    TapLevel level;
    PlayerController& p = level.player();
    level.tap({2, level.playerAt().y});
    // Gets the walk toward x 2 under way, so that hiding has a movement to interrupt.
    level.t.frames(10);
    level.hub().playerHidingMode();
    Vec2 stopped = level.playerAt();
    EXPECT_TRUE(p.Hiding);
    EXPECT_EQ(p.clickPositionBefore, stopped) << "it stops where it stands";
    level.t.seconds(1);
    EXPECT_EQ(level.playerAt(), stopped);

    // The content's delayed form comes out 0.2 s after it is asked.
    p.startRoutine(p.delayStartHidingMode());
    // The checks at 0.1 s and 0.25 s in total bracket the 0.2 s delay.
    level.t.seconds(0.1);
    EXPECT_TRUE(p.Hiding);
    level.t.seconds(0.15);
    EXPECT_FALSE(p.Hiding);
    EXPECT_TRUE(level.e().log().contains("Entrou no DelaystartHidingMode()"));
}

}  // namespace
