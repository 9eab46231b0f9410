// The terminal puzzle: terminals 2, 3, 1 of the room's list light the secret door's lamp and
// unlock the door; the first wrong one switches every terminal off.
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/minigames/TerminalPuzzleHandler.hpp"
#include "game/minigames/TerminalPuzzleItem.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using nlohmann::json;

namespace {

// Builds a small scene with three terminals, the handler that judges them and a lamp, then plays
// terminals in chosen orders. Each test calls TurnOnTerminal directly, with no player or tap
// involved, and lets a frame pass because the handler gives its verdict on the next one. The
// outcome is then read from the On and Off children, the handler's own fields and the PuzzleDoor
// flag in the hub's scenario data.
struct TerminalPuzzle : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    void SetUp() override {
        json objects = json::array();
        objects.push_back({{"name", "Game"}, {"template", "Game"}});
        json terminals = json::array();
        for (int i = 1; i <= 3; ++i) {
            std::string n = "Terminal " + std::to_string(i);
            terminals.push_back(n);
            objects.push_back({{"name", n},
                               {"tag", "ActionObjectPuzzle"},
                               {"components",
                                {{{"type", "TerminalPuzzleItem"},
                                  {"terminalPuzzleHandler", "Puzzle"},
                                  {"lightOn", n + "/On"},
                                  {"lightOff", n + "/Off"}}}},
                               {"children", {{{"name", "On"}, {"active", false}}, {{"name", "Off"}}}}});
        }
        // The names were gathered in the order 1, 2, 3, so the winning order 2, 3, 1 means list
        // indices 1, 2, 0.
        objects.push_back({{"name", "Puzzle"},
                           {"components",
                            {{{"type", "TerminalPuzzleHandler"},
                              {"list_of_Terminal", terminals},
                              {"secretDoorLightOn", "DoorLamp/On"},
                              {"secretDoorLightOff", "DoorLamp/Off"}}}}});
        objects.push_back(
            {{"name", "DoorLamp"}, {"children", {{{"name", "On"}, {"active", false}}, {{"name", "Off"}}}}});
        t.loadJson("Matrix Fase 2 - Sala do Elevador", {{"objects", objects}});
        t.frames(1);
    }
    TerminalPuzzleHandler& handler() { return *t->find("Puzzle")->getComponent<TerminalPuzzleHandler>(); }
    TerminalPuzzleItem& terminal(int i) {
        return *t->find("Terminal " + std::to_string(i))->getComponent<TerminalPuzzleItem>();
    }
    // Requires both children to agree. With On and Off both active, or both inactive, neither lit
    // nor dark holds, so a half-done switch fails either check.
    bool lit(const std::string& path) {
        return t->findAny(path + "/On")->activeSelf() && !t->findAny(path + "/Off")->activeSelf();
    }
    bool dark(const std::string& path) {
        return !t->findAny(path + "/On")->activeSelf() && t->findAny(path + "/Off")->activeSelf();
    }
    // The scene holds no door object; this flag is what being unlocked means here.
    bool doorOpen() { return Game::find(*t)->scenarioData->PuzzleDoor; }
    /// Switches the terminals on in this order, a frame apart.
    void play(std::initializer_list<int> order) {
        for (int i : order) {
            terminal(i).TurnOnTerminal();
            t.frames(1);
        }
    }
};

TEST_F(TerminalPuzzle, TwoThreeOneCompletesTheFrameAfterTheThirdAndUnlocksTheSecretDoor) {
    play({2, 3});
    EXPECT_TRUE(lit("Terminal 2") && lit("Terminal 3") && dark("Terminal 1"));
    EXPECT_TRUE(handler().puzzleHasStarted);
    terminal(1).TurnOnTerminal();
    // The third terminal has been switched on, but nothing is decided until a frame runs.
    EXPECT_FALSE(handler().puzzleIsCompleted);
    EXPECT_TRUE(dark("DoorLamp"));
    t.frames(1);
    EXPECT_TRUE(handler().puzzleIsCompleted);
    EXPECT_TRUE(lit("DoorLamp"));
    EXPECT_TRUE(doorOpen());
    EXPECT_EQ(t->log().count("ENTROU NO CHECKTERMINALSTATUS"), 3);
    EXPECT_EQ(t->log().count("ENTROU NO TERMINAL DO TERMINAL PUZZLE ITEM"), 3);

    // Completed for good: a wrong terminal now still lights and nothing is checked.
    play({1});
    // Terminal 1 is wrong as a first entry, so if the handler were still checking, this would have
    // darkened them all.
    EXPECT_TRUE(lit("Terminal 1") && lit("Terminal 2"));
    EXPECT_TRUE(lit("DoorLamp"));
}

TEST_F(TerminalPuzzle, AWrongTerminalSwitchesAllOffAndTheNextAttemptStartsAgain) {
    // Only the last entry of each order is wrong; those before it are right for their place. In
    // {2, 3, 2}, the 2 and 3 are accepted and the final 2 fails where 1 is due.
    struct Case {
        std::vector<int> order;
        const char* why;
    } cases[] = {
        {{1}, "the first must be terminal 2"},
        {{2, 1}, "terminal 1 too early"},
        {{2, 2}, "a lit terminal again is a new entry"},
        {{2, 3, 2}, "the last must be terminal 1"},
    };
    // The cases share one scene, so anything a failed attempt left behind would spoil the next
    // case.
    for (const Case& c : cases) {
        // Plays everything but the last entry; for {1} the loop does not run.
        for (std::size_t i = 0; i + 1 < c.order.size(); ++i) {
            terminal(c.order[i]).TurnOnTerminal();
            t.frames(1);
        }
        terminal(c.order.back()).TurnOnTerminal();
        // Checked before the frame runs: even the wrong terminal lights first, so the darkness
        // afterwards is the handler's doing.
        EXPECT_TRUE(lit("Terminal " + std::to_string(c.order.back()))) << c.why;
        t.frames(1);
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(dark("Terminal " + std::to_string(i))) << c.why << ", terminal " << i;
        EXPECT_FALSE(terminal(c.order.back()).TerminalIsOn) << c.why;
        EXPECT_FALSE(handler().puzzleHasStarted) << c.why;
        // With no entry accepted the index rests at -1, not 0, and the combination is empty.
        EXPECT_EQ(handler().index_of_List, -1) << c.why;
        EXPECT_TRUE(handler().temporaryPlayerCombination.empty()) << c.why;
        EXPECT_FALSE(doorOpen()) << c.why;
        EXPECT_TRUE(dark("DoorLamp")) << c.why;
    }
    // After every failure the right order still works.
    play({2, 3, 1});
    EXPECT_TRUE(doorOpen());
}

}  // namespace
