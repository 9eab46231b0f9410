// Info texts through frames: opened by a tap on their object, a line per later press, closed
// after the last; refused while a dialogue runs; the timed showing, a line every 3 s.
#include "engine/core/Engine.hpp"
#include "game/dialogue/InfoTextHandler.hpp"
#include "game/dialogue/InfoTextManager.hpp"
#include "game/input/InputController.hpp"
#include "game/player/PlayerController.hpp"
#include "tests/game/dialogue/WordsFixture.hpp"

namespace {

struct InfoTexts : words::Words {
    // Goes through the menu because the hub's flag has to be set before the corridor loads. A
    // running dialogue would make the info texts refuse to open.
    void SetUp() override {
        Words::SetUp();
        load("Menu");
        hub().InitialdialogueWasExecuted = true;  // no opening dialogue in the way
        load("Matrix Fase 2 - Corredor Principal");
        placePlayer(8);
    }
    void placePlayer(float x) {
        hub().player->transform().setPosition({x, 0, 0});
        hub().resetPlayerPosition();
        t->frames(1);
    }
    game::InfoTextHandler& info(int j) {
        return *e().findAny("Info " + std::to_string(j))->getComponent<game::InfoTextHandler>();
    }
    game::InfoTextManager& manager() { return *hub().textManager; }
    // The widget may keep its old text while hidden, so hidden is reported as a value of its own
    // and cannot be mistaken for a line.
    std::string bubble() { return shown("InfoCanvas/InfoBubble") ? textOf("InfoCanvas/InfoBubble") : "<hidden>"; }
    // The 0.3 s after the tap gives the player time to move if the tap were also taken as a walk
    // order, which the position check in the next test would notice.
    void tapAnywhere() {
        tapAt({200, 600});
        t->seconds(0.3);
    }
};

TEST_F(InfoTexts, ATapOpensTheTextEachPressShowsTheNextLineAndTheLastCloses) {
    auto& text = info(4);  // four lines
    const auto lines = text.info.Text;
    ASSERT_EQ(lines.size(), 4u);
    tapOn("Info 4");
    EXPECT_TRUE(text.textHasStarted);
    EXPECT_TRUE(manager().isAnyTextActive());
    // The click lock is held for as long as the text is open and released when it closes.
    EXPECT_TRUE(hub().inputController->stopClick);
    EXPECT_EQ(bubble(), lines[0]);  // the opening tap does not also advance
    engine::Vec3 stoppedAt = hub().player->transform().position();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        tapAnywhere();
        EXPECT_EQ(bubble(), lines[i]) << i;
        EXPECT_TRUE(text.textHasStarted);
    }
    EXPECT_NEAR(hub().player->transform().position().x, stoppedAt.x, 1e-4f) << "taps on an open text do not walk";
    tapAnywhere();
    EXPECT_FALSE(text.textHasStarted);
    // Back at 0, so that opening the text again begins with its first line.
    EXPECT_EQ(text.index, 0);
    EXPECT_EQ(bubble(), "<hidden>");
    EXPECT_FALSE(hub().inputController->stopClick);
    EXPECT_EQ(e().log().count("Finalizando o nextText()"), 1);
}

TEST_F(InfoTexts, TheBubbleFollowsThePlayersHead) {
    tapOn("Info 0");
    placePlayer(-2);
    // With the player at height 0 the anchor lies at 0 + 2 = 2, above the head.
    auto anchor = game::InfoTextManager::bubbleAnchor({-2, 0}, false);
    EXPECT_FLOAT_EQ(anchor.y, 2);
    // Viewport coordinates run from 0 to 1 across the view. The widget's anchors must equal this
    // point for the bubble to sit over the player.
    engine::Vec2 viewport = manager().ViewPortPoint;
    auto* widget = e().findAny("InfoCanvas/InfoBubble")->getComponent<engine::Widget>();
    EXPECT_NEAR(widget->anchorMin.x, viewport.x, 1e-5f);
    EXPECT_NEAR(widget->anchorMax.y, viewport.y, 1e-5f);
    // The camera sits at the origin: x -2 lies left of the middle, y 2 above it.
    EXPECT_LT(viewport.x, 0.5f);
    EXPECT_GT(viewport.y, 0.5f);
}

TEST_F(InfoTexts, NothingOpensWhileADialogueRunsOrAnotherTextIsOpen) {
    dm().playDialogueOnScene("Diálogo de aviso da porta blindada");
    // Called directly instead of through a tap, so the refusal has to come from the text handler
    // itself and not from blocked input.
    info(0).startShowTextWithClick();
    EXPECT_FALSE(info(0).textHasStarted);
    for (int i = 0; i < 3; ++i) dm().DisplayNextSentence();
    ASSERT_FALSE(dm().dialogueIsExecuting);

    tapOn("Info 5");
    ASSERT_TRUE(info(5).textHasStarted);
    // Text 5 is still open and keeps its place; the second request is dropped.
    info(0).startShowTextWithClick();
    EXPECT_FALSE(info(0).textHasStarted);
}

TEST_F(InfoTexts, ATimedTextShowsALineEvery3SecondsUntilItIsReset) {
    auto& text = info(5);  // three lines
    const auto lines = text.info.Text;
    // The timed showing has its own flag: coroutineisRunning is set while textHasStarted, which
    // marks a text opened by a tap, stays false.
    text.startShowTextWithTime();
    EXPECT_TRUE(text.coroutineisRunning);
    EXPECT_FALSE(text.textHasStarted);
    t->frames(1);
    EXPECT_EQ(bubble(), lines[0]);
    // One frame plus 2.9 s is still under the 3 s of the first line; the 0.2 s after it goes past
    // them.
    t->seconds(2.9);
    EXPECT_EQ(bubble(), lines[0]);
    t->seconds(0.2);
    EXPECT_EQ(bubble(), lines[1]);
    text.resetStatusOfInfoText();
    EXPECT_FALSE(text.coroutineisRunning);
    EXPECT_EQ(bubble(), "<hidden>");
    // Longer than one 3 s step, so a coroutine that survived the reset would have brought the
    // bubble back.
    t->seconds(4);
    EXPECT_EQ(bubble(), "<hidden>");
    EXPECT_FALSE(text.coroutineisRunning);
}

TEST_F(InfoTexts, ATimedTextRunsToItsEndAndADialogueSkipsItsRemainingLines) {
    auto& text = info(5);
    text.startShowTextWithTime();
    // Three lines of 3 s each take 9 s; the extra 0.1 s lets the last one close.
    t->seconds(9.1);
    EXPECT_FALSE(text.coroutineisRunning);
    EXPECT_EQ(bubble(), "<hidden>");

    text.startShowTextWithTime();
    t->seconds(1);
    dm().playDialogueOnScene("Diálogo de aviso da porta blindada");
    t->seconds(2.1);
    EXPECT_FALSE(text.coroutineisRunning) << "the lines after the dialogue started are skipped";
    EXPECT_EQ(bubble(), "<hidden>");
}

}  // namespace
