// The rhythm puzzle as the game ships it (its template): the playback, the four stages and their
// sequences, repeated pads, wrong taps, the registration delay, the flash, a fifth tap, and the
// console that opens it.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/minigames/PuzzleItem.hpp"
#include "game/minigames/RythmPuzzleConsole.hpp"
#include "game/minigames/RythmPuzzleController.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

using engine::Vec2;
using game::RythmPuzzleController;
using nlohmann::json;
using Phase = RythmPuzzleController::Phases;

namespace {

constexpr Vec2 kPuzzleAt{0, -1.35f};

json level() {
    json objects = json::array();
    objects.push_back({{"name", "Game"}, {"template", "Game"}});
    objects.push_back({{"name", "Main Camera"}, {"template", "MainCamera"}});
    objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputController"}}}}});
    objects.push_back({{"name", "SceneManagement"}, {"template", "SceneController"}});
    objects.push_back({{"name", "Ground"},
                       {"tag", "Ground"},
                       {"layer", 10},
                       {"position", {0, -1.85}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {40, 1}}}}}});
    objects.push_back({{"name", "Wall Sign"},
                       {"position", {5, 2}},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {1, 1}}, {"isTrigger", true}}}}});
    json puzzle = {{"name", "RhythmPuzzle"}, {"template", "RhythmPuzzle"}, {"position", {kPuzzleAt.x, kPuzzleAt.y}}};
    json onFinished = json::array();
    onFinished.push_back({{"target", "Solved"}, {"component", "TestLogger"}, {"operation", "logNow"}});
    json controller = {{"type", "RythmPuzzleController"}, {"onFinished", onFinished}};
    json override = {{"name", "Puzzle"}, {"components", json::array({controller})}};
    puzzle["children"] = json::array({override});
    objects.push_back(puzzle);
    objects.push_back({{"name", "Solved"}, {"active", true}, {"components", {{{"type", "TestLogger"}, {"message", "puzzle solved"}}}}});
    objects.push_back({{"name", "Player"}, {"template", "Player"}, {"position", {-6, -0.55}}});
    objects.push_back({{"name", "FadeCanvas"}, {"template", "FadeCanvas"}});
    objects.push_back({{"name", "PauseCanvas"}, {"template", "PauseWindow"}});
    objects[0]["components"] = {{{"type", "Game"}, {"RespawnPosition", {-6, -0.55}}}};
    return {{"objects", objects}};
}

Vec2 screenOf(Vec2 world) { return {640 + 72 * world.x, 360 + 72 * world.y}; }

struct Rhythm : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};
    RythmPuzzleController* puzzle = nullptr;

    void SetUp() override {
        t->content().addScene("Matrix Fase 2 - Sala do Elevador", level());
        ASSERT_TRUE(t->loadSceneNow("Matrix Fase 2 - Sala do Elevador")) << t->log().lines().back().text;
        t.frames(10);
        puzzle = t->findAny("RhythmPuzzle/Puzzle")->getComponent<RythmPuzzleController>();
    }
    engine::GameObject& pad(int i) { return *t->findAny("RhythmPuzzle/Pad " + std::to_string(i)); }
    bool lit(int i) { return pad(i).child(0).activeSelf(); }
    /// Which pad is lit now, or -1 (-2 when more than one).
    int litPad() {
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (lit(i)) found = found == -1 ? i : -2;
        return found;
    }
    void press(Vec2 world) { t->input().queue({engine::InputEvent::Kind::PointerDown, screenOf(world)}); }
    void release() { t->input().queue({engine::InputEvent::Kind::PointerUp, t->input().pointerPosition()}); }
    void pressPad(int i) { press(pad(i).transform().position().xy()); }
    /// A tap on a pad, and the time for it to count (the registration comes 0.2 s after the press).
    void tapPad(int i) {
        pressPad(i);
        t.frames(1);
        release();
        t.seconds(0.3);
    }
    void open() {
        t->findAny("RhythmPuzzle/Puzzle")->setActive(true);
        t.frames(1);
    }
    /// Until the player's turn of the current attempt.
    void waitForTurn() {
        for (int i = 0; i < 600 && !puzzle->playerTurn; ++i) t.frames(1);
        ASSERT_TRUE(puzzle->playerTurn);
    }
    void solveStage(const std::array<int, 4>& sequence) {
        waitForTurn();
        for (int p : sequence) tapPad(p);
        t.frames(2);
    }
    int logged(const std::string& text) {
        int n = 0;
        for (const auto& line : t->log().lines()) n += line.text == text;
        return n;
    }
};

TEST_F(Rhythm, NothingPlaysUntilThePuzzleIsOpenThenEachPadLightsHalfASecondInTurn) {
    t.seconds(2);
    EXPECT_EQ(litPad(), -1);
    EXPECT_FALSE(puzzle->startedPuzzle);
    open();
    EXPECT_TRUE(puzzle->startedPuzzle && puzzle->playRoll);
    // Stage 1 plays pads 2, 0, 1, 3: lit from 0.5 s to 1 s, 1.5 to 2, 2.5 to 3, 3.5 to 4.
    std::vector<int> seen;
    for (int i = 0; i < 20; ++i) {
        t.seconds(0.25);
        seen.push_back(litPad());
        if (i < 17) {
            EXPECT_FALSE(puzzle->playerTurn) << "at " << 0.25 * (i + 1);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{-1, 2, 2, -1, -1, 0, 0, -1, -1, 1, 1, -1, -1, 3, 3, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(puzzle->playerTurn);
}

TEST_F(Rhythm, FourStagesEachWithItsSequenceRepeatedPadsTappedTwiceThenFinished) {
    open();
    const std::array<Phase, 4> stages{Phase::Stage1, Phase::Stage2, Phase::Stage3, Phase::Stage4};
    for (std::size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s + 1));
        EXPECT_EQ(puzzle->stages, stages[s]);
        waitForTurn();
        // The sequence played is the stage's own.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(puzzle->ListToPlay[std::size_t(i)].get(), &pad(RythmPuzzleController::kSequences[s][std::size_t(i)]));
        solveStage(RythmPuzzleController::kSequences[s]);
    }
    EXPECT_TRUE(puzzle->finishedPuzzle);
    EXPECT_EQ(logged("DEU ERRO"), 0);
    // The logger writes once when it first runs, and once for the level's call on finishing.
    EXPECT_EQ(logged("puzzle solved"), 2);
    // Finished, it does nothing more: no playback, no new attempt.
    t.seconds(5);
    EXPECT_EQ(litPad(), -1);
    EXPECT_TRUE(puzzle->finishedPuzzle);
}

TEST_F(Rhythm, AWrongFirstTapReplaysTheCurrentStageOnly) {
    open();
    solveStage(RythmPuzzleController::kSequences[0]);
    waitForTurn();
    ASSERT_EQ(puzzle->stages, Phase::Stage2);
    tapPad(3);  // stage 2 opens with pad 1
    EXPECT_EQ(logged("DEU ERRO"), 1);
    EXPECT_FALSE(puzzle->playerTurn);
    EXPECT_EQ(puzzle->stages, Phase::Stage2);
    // Stage 2's sequence again from its start: pad 1 first.
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        t.seconds(0.25);
        if (litPad() >= 0 && (seen.empty() || seen.back() != litPad())) seen.push_back(litPad());
    }
    EXPECT_EQ(seen.front(), 1);
    solveStage(RythmPuzzleController::kSequences[1]);
    EXPECT_EQ(puzzle->stages, Phase::Stage3);
}

TEST_F(Rhythm, ATapCountsAFifthOfASecondAfterThePressAndATapNearTheEndOfThePlaybackCounts) {
    open();
    // 4.4 s into the playback, 0.1 s before the player's turn: registered at 4.6 s, in the turn.
    t.seconds(4.4 - 1.0 / 60);
    ASSERT_FALSE(puzzle->playerTurn);
    pressPad(2);
    t.frames(1);
    release();
    t.seconds(0.1);
    EXPECT_EQ(puzzle->indexOfList, 0) << "not yet registered";
    t.seconds(0.15);
    EXPECT_EQ(puzzle->indexOfList, 1);
    ASSERT_EQ(puzzle->TemporaryList.size(), 1u);
    EXPECT_EQ(puzzle->TemporaryList[0].get(), &pad(2));
    EXPECT_EQ(logged("DEU ERRO"), 0);
}

TEST_F(Rhythm, TwoPressesWithinAFifthOfASecondBothCountAsTheLatestPadAndOnlyTheFirstFlashes) {
    open();
    waitForTurn();
    // Pad 0, then pad 2 three frames later: both registrations find pad 2 selected.
    pressPad(0);
    t.frames(1);
    release();
    t.frames(2);
    pressPad(2);
    t.frames(1);
    release();
    for (int i = 0; i < 30 && puzzle->indexOfList == 0; ++i) t.frames(1);
    ASSERT_EQ(puzzle->TemporaryList.size(), 1u);
    EXPECT_EQ(puzzle->TemporaryList[0].get(), &pad(2)) << "the stage opens with pad 2: right";
    EXPECT_EQ(logged("DEU ERRO"), 0);
    EXPECT_TRUE(lit(2) && puzzle->pressingButton) << "the first registration flashes";
    int flashFrames = 0;
    for (; flashFrames < 60 && lit(2); ++flashFrames) {
        t.frames(1);
        if (flashFrames == 3) {
            EXPECT_EQ(logged("DEU ERRO"), 1) << "the second is pad 2 again, where pad 0 comes next";
        }
    }
    // The flash keeps its own 0.2 s: the second registration neither restarts nor lengthens it.
    EXPECT_NEAR(flashFrames, 12, 1);
    EXPECT_FALSE(puzzle->pressingButton);
    EXPECT_TRUE(pad(2).getComponent<game::PuzzleItem>()->isclicked);
    EXPECT_FALSE(pad(0).getComponent<game::PuzzleItem>()->isclicked);
}

TEST_F(Rhythm, AFifthTapBeforeTheStageMovesOnIsNeitherKeptNorCompared) {
    open();
    waitForTurn();
    for (int p : {2, 0, 1}) tapPad(p);
    // The fourth and a fifth (wrong) press a frame apart: both register before the new attempt.
    pressPad(3);
    t.frames(1);
    pressPad(1);
    t.frames(1);
    release();
    t.seconds(0.3);
    EXPECT_EQ(puzzle->stages, Phase::Stage2);
    EXPECT_EQ(logged("DEU ERRO"), 0);
    EXPECT_TRUE(puzzle->TemporaryList.empty()) << "the new attempt starts empty";
}

TEST_F(Rhythm, ATapOnNothingChangesNothingAndOnSomethingElseClearsThePads) {
    open();
    waitForTurn();
    tapPad(2);
    ASSERT_TRUE(pad(2).getComponent<game::PuzzleItem>()->isclicked);
    press({-8, 3});  // empty space
    t.frames(1);
    release();
    t.seconds(0.3);
    EXPECT_TRUE(pad(2).getComponent<game::PuzzleItem>()->isclicked);
    EXPECT_EQ(puzzle->indexOfList, 1);
    press({5, 2});  // the sign on the wall
    t.frames(1);
    release();
    t.seconds(0.3);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(pad(i).getComponent<game::PuzzleItem>()->isclicked) << i;
    EXPECT_EQ(puzzle->indexOfList, 1);
    EXPECT_EQ(logged("DEU ERRO"), 0);
}

TEST_F(Rhythm, TheConsoleOpensThePuzzleWhenThePlayerStandsAtItAndHoldsThePlayerThere) {
    auto& console = *t->findAny("RhythmPuzzle/Console")->getComponent<game::RythmPuzzleConsole>();
    auto& player = *t->find("Player")->getComponent<game::PlayerController>();
    Vec2 at = t->findAny("RhythmPuzzle/Console")->transform().position().xy();
    press(at + Vec2{0, 0.8f});
    t.frames(1);
    release();
    t.frames(1);
    EXPECT_TRUE(console.requested);
    EXPECT_FALSE(console.puzzleOpen) << "not before the player is there";
    t.seconds(3);
    EXPECT_NEAR(player.transform().position().x, at.x, 1e-3f);
    EXPECT_TRUE(console.puzzleOpen);
    EXPECT_TRUE(t->findAny("RhythmPuzzle/Puzzle")->activeSelf());
    // The pads' taps do not walk the player away.
    waitForTurn();
    tapPad(3);
    t.seconds(1);
    EXPECT_NEAR(player.transform().position().x, at.x, 1e-3f);
    // Used again (it lies in front of the player standing there), the console closes the puzzle,
    // and the player walks again.
    press(at + Vec2{0, 0.8f});
    t.frames(1);
    release();
    t.frames(3);
    EXPECT_FALSE(console.puzzleOpen);
    EXPECT_FALSE(t->findAny("RhythmPuzzle/Puzzle")->activeSelf());
    EXPECT_EQ(litPad(), -1);
    EXPECT_TRUE(player.canMove);
}

}  // namespace
