// The blueprint jigsaw: the panel shown a second after the start, pieces scattered around the
// tray and dragged by the pointer, a release near a place snapping its piece, the end two seconds
// after the last piece, and the reward the player's minigame handler then gives.
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/minigames/MinigameManagement.hpp"
#include "game/minigames/ObjMovement.hpp"
#include "game/minigames/Puzzle.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

namespace {

json vec(float x, float y) { return json::array({x, y}); }
json vec(float x, float y, float z) { return json::array({x, y, z}); }

// Three places in a row left of the middle, the tray to the right: a scattered piece lies at
// least 3 units from any place.
constexpr float kPlaceX[] = {-3, -2, -1};
constexpr float kTrayX = 4;

// Builds one panel as scene data. The component strings are full paths from the root, so the
// prefix "Minigame " plus number must equal the root's own name, or a Puzzle would point at the
// wrong panel's objects. Places and pieces are paired by the suffix n, which runs from 1 to 3.
json panel(int number, float minDistance) {
    json children = json::array();
    children.push_back({{"name", "Tray"}, {"position", vec(kTrayX, 0)}});
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        // The half transparent blue is there to be recognised later: a hidden silhouette is
        // expected to turn into {1, 1, 1, 0}, while with showPuzzleSolution the alpha of 0.5 has
        // to survive.
        children.push_back(
            {{"name", "Place " + n},
             {"position", vec(kPlaceX[i], 0)},
             {"components",
              {{{"type", "SpriteRenderer"}, {"size", vec(1, 1)}, {"color", json::array({0.2, 0.4, 0.8, 0.5})}},
               {{"type", "Puzzle"},
                {"background", "Minigame " + std::to_string(number) + "/Tray"},
                {"jigSaw", "Minigame " + std::to_string(number) + "/Piece " + n},
                {"placement", "Minigame " + std::to_string(number) + "/Place " + n},
                {"minDistance", minDistance}}}}});
        // A piece gets no position, since starting the minigame scatters it. Its box reaches 0.5
        // to each side of the centre, so a press at the piece's position hits it.
        children.push_back({{"name", "Piece " + n},
                            {"components",
                             {{{"type", "SpriteRenderer"}, {"size", vec(1, 1)}, {"sortingOrder", 5}},
                              {{"type", "BoxCollider2D"}, {"size", vec(1, 1)}, {"isTrigger", true}},
                              {{"type", "Animator"}},
                              {{"type", "ObjMovement"},
                               {"outline", "Minigame " + std::to_string(number) + "/Piece " + n + "/Outline"}}}},
                            {"children", {{{"name", "Outline"}}}}});
    }
    // The root starts inactive and is switched on by the minigame's start, so the tests can tell
    // from activeSelf() whether a panel has been opened.
    return {{"name", "Minigame " + std::to_string(number)},
            {"active", false},
            {"components", {{{"type", "Scaler"}}}},
            {"children", children}};
}

struct Jigsaw : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    /// A room with the player, the camera at (10, 0) and the minigame controller with both panels.
    void load(float minDistance = 0.5f, bool showSolution = false) {
        json objects = json::array();
        objects.push_back({{"name", "Game"}, {"template", "Game"}});
        // A half height of 5 makes the view 10 units high; over 720 pixels that gives the 72
        // pixels a unit used by screen(). Changing the size or the camera's position means
        // changing screen() too.
        objects.push_back({{"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"position", vec(10, 0, -10)},
                           {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
        objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputController"}}}}});
        objects.push_back({{"name", "Minigames"},
                           {"components",
                            {{{"type", "MinigameManagement"},
                              {"minigame1", "Minigame 1"},
                              {"minigame2", "Minigame 2"},
                              {"minigameTutorial", "Instructions"},
                              {"showPuzzleSolution", showSolution}}}}});
        objects.push_back(panel(1, minDistance));
        objects.push_back(panel(2, minDistance));
        objects.push_back({{"name", "Instructions"}, {"active", false}});
        objects.push_back({{"name", "SceneManagement"}, {"components", {{{"type", "SceneManagementController"}}}}});
        objects.push_back({{"name", "Player"}, {"template", "Player"}});
        t.loadJson("Matrix Fase 2 - Corredor Principal", {{"objects", objects}});
        // Set after the load but before the first frames, so that the player begins at x = 10,
        // which the reward test still expects at its end.
        Game::find(*t)->RespawnPosition = {10, -1};
        t.frames(2);
    }
    Game& hub() { return *Game::find(*t); }
    MinigameManagement& controller() { return *t->find("Minigames")->getComponent<MinigameManagement>(); }
    // Uses findAny because the panels and their children are looked up while still inactive. The
    // result is dereferenced unchecked, so the path must exist.
    engine::GameObject& object(const std::string& path) { return *t->findAny(path); }
    Vec3 at(const std::string& path) { return object(path).transform().position(); }
    Puzzle& puzzle(int panel, int i) {
        return *object("Minigame " + std::to_string(panel) + "/Place " + std::to_string(i)).getComponent<Puzzle>();
    }
    ObjMovement& piece(int panel, int i) {
        return *object("Minigame " + std::to_string(panel) + "/Piece " + std::to_string(i)).getComponent<ObjMovement>();
    }
    /// Screen pixels of a world point: 72 pixels a unit, the camera's x at the screen's middle.
    Vec2 screen(Vec3 w) { return {640 + 72 * (w.x - 10), 360 + 72 * w.y}; }
    // Only queues the event; a frame has to run before the game reacts to it. With the camera at x
    // = 10 the world point (11, 1) becomes pixel (712, 432).
    void down(Vec3 w) { t->input().queue({engine::InputEvent::Kind::PointerDown, screen(w)}); }
    void move(Vec3 w) { t->input().queue({engine::InputEvent::Kind::PointerMove, screen(w)}); }
    // Releases at the pointer position read at this call, so callers run a frame after their last
    // move first.
    void up() { t->input().queue({engine::InputEvent::Kind::PointerUp, t->input().pointerPosition()}); }
    /// Presses at `from`, slides to `to` over a few frames, releases there.
    void drag(Vec3 from, Vec3 to) {
        // The press gets a frame to itself, at the starting point, so the piece is picked up
        // before the pointer leaves it.
        down(from);
        t.frames(1);
        for (int i = 1; i <= 4; ++i) {
            // The cast keeps the fraction: i / 4 in integers would be 0 for the first three steps
            // and the slide would become a single leap at the end.
            move(from + (to - from) * (float(i) / 4));
            t.frames(1);
        }
        up();
        t.frames(1);
    }
    // Waits just past the one second delay, so the panel is open and its pieces are scattered on
    // return.
    void start(int number) {
        hub().startMinigame(number);
        t.seconds(1.05);
    }
};

TEST_F(Jigsaw, StartsASecondLaterCentredWithThePiecesScatteredAroundTheTrayAndTheSilhouettesHidden) {
    load();
    hub().startMinigame(2);
    // 0.9 s and then 0.2 s more bracket the delay: still closed before one second, open at 1.1 s.
    t.seconds(0.9);
    EXPECT_FALSE(hub().isMinigameRunning());
    EXPECT_FALSE(object("Minigame 2").activeSelf());
    t.seconds(0.2);
    EXPECT_TRUE(hub().isMinigameRunning());
    EXPECT_TRUE(object("Minigame 2").activeSelf());
    EXPECT_FALSE(object("Minigame 1").activeSelf());
    EXPECT_TRUE(object("Instructions").activeSelf());
    // The scene holds six puzzles, but only the three of the opened panel are registered.
    EXPECT_EQ(controller().puzzles.size(), 3u);
    // In the middle of the camera's view, wherever the panel was.
    EXPECT_EQ(at("Minigame 2"), (Vec3{10, 0, 0}));
    // With the panel centred at x = 10 the tray stands at x = 14, so the pieces may lie from x =
    // 11 to 17 and from y = -3 to 3.
    Vec3 tray = at("Minigame 2/Tray");
    for (int i = 1; i <= 3; ++i) {
        Vec3 p = at("Minigame 2/Piece " + std::to_string(i));
        EXPECT_LE(std::abs(p.x - tray.x), 3.0f) << i;
        EXPECT_LE(std::abs(p.y - tray.y), 3.0f) << i;
        EXPECT_FLOAT_EQ(p.z, -0.01f) << i;  // the piece's frame keeps it just before the panel
        EXPECT_FALSE(puzzle(2, i).puzzleSolved);
        auto* silhouette = object("Minigame 2/Place " + std::to_string(i)).getComponent<engine::SpriteRenderer>();
        EXPECT_EQ(silhouette->color, (engine::Color{1, 1, 1, 0}));
    }
    // A second start while it runs changes nothing.
    controller().startMinigame(1);
    EXPECT_FALSE(object("Minigame 1").activeSelf());
}

TEST_F(Jigsaw, APieceDroppedOffItsPlaceStaysWhereItWasDroppedAndOneDroppedOnItSnaps) {
    load();
    start(2);
    Vec3 place = at("Minigame 2/Place 1");
    Vec3 from = at("Minigame 2/Piece 1");
    // This drop is about 0.85 from Place 1, beyond the limit of 0.5. It is only about 0.36 from
    // Place 2, yet must not snap there, because each place takes its own piece alone.
    Vec3 off{place.x + 0.8f, place.y + 0.3f, 0};
    drag(from, off);
    Vec3 dropped = at("Minigame 2/Piece 1");
    EXPECT_NEAR(dropped.x, off.x, 1e-3);
    EXPECT_NEAR(dropped.y, off.y, 1e-3);
    EXPECT_FALSE(puzzle(2, 1).puzzleSolved);
    t.frames(10);
    EXPECT_NEAR(at("Minigame 2/Piece 1").x, off.x, 1e-3);  // no drift once let go

    // About 0.36 from Place 1, so within the limit of 0.5.
    Vec3 near{place.x + 0.3f, place.y - 0.2f, 0};
    drag(dropped, near);
    EXPECT_TRUE(puzzle(2, 1).puzzleSolved);
    EXPECT_TRUE(piece(2, 1).puzzleSolved);
    // Snapping copies the place's x and y exactly and moves the piece to z = 1, away from the
    // -0.01 it had while loose.
    EXPECT_EQ(at("Minigame 2/Piece 1"), (Vec3{place.x, place.y, 1}));
    // A solved piece is not picked up again.
    drag(at("Minigame 2/Piece 1"), {place.x + 2, place.y, 0});
    EXPECT_EQ(at("Minigame 2/Piece 1"), (Vec3{place.x, place.y, 1}));
    EXPECT_TRUE(hub().isMinigameRunning());
}

TEST_F(Jigsaw, APressOnEmptySpaceSlidingOverAPieceDoesNotPickItUp) {
    load();
    start(1);
    Vec3 p = at("Minigame 1/Piece 2");
    // Going 4 units towards the middle keeps the press on screen: a piece at y = 3 gives -1, one
    // at y = -3 gives 1, and the view ends at 5 either way.
    Vec3 empty{p.x, p.y > 0 ? p.y - 4 : p.y + 4, 0};
    Vec3 beyond{p.x, p.y > 0 ? p.y - 1.5f : p.y + 1.5f, 0};
    down(empty);
    t.frames(1);
    // One frame for each point, so the held pointer really rests on the piece for a frame before
    // moving on. Had the piece been picked up there, it would end 1.5 units away.
    for (Vec3 w : {p, beyond}) {
        move(w);
        t.frames(1);
    }
    up();
    t.frames(1);
    EXPECT_FALSE(piece(1, 2).currentSelectedObj);
    EXPECT_NEAR(at("Minigame 1/Piece 2").x, p.x, 1e-3);
    EXPECT_NEAR(at("Minigame 1/Piece 2").y, p.y, 1e-3);
    // The same slide begun on the piece carries it.
    drag(p, beyond);
    // The selection flag outlasts the release. The piece also stays where it was let go, since its
    // x is at least 11 and Place 2 is at x = 8, far beyond the snapping distance.
    EXPECT_TRUE(piece(1, 2).currentSelectedObj);
    EXPECT_NEAR(at("Minigame 1/Piece 2").y, beyond.y, 1e-3);
}

TEST_F(Jigsaw, APieceLyingCloseEnoughSnapsAtTheFirstReleaseAnywhereAndTwoInOneFrameEndItOnce) {
    // The farthest a piece can be from its place is about 10.4: Place 1 at x = 7 and a piece at x
    // = 17, 3 units up or down. A limit of 20 therefore covers any scatter.
    load(/*minDistance*/ 20);
    start(2);
    // Every piece lies within 20 of its place: the first release, on empty space, solves them all.
    down({10, 4.5f, 0});
    t.frames(1);
    up();
    t.frames(1);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(puzzle(2, i).puzzleSolved) << i;
    t.seconds(1.9);
    EXPECT_TRUE(hub().isMinigameRunning());
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(object("Minigame 2/Piece " + std::to_string(i)).activeInHierarchy());
    t.seconds(0.2);
    EXPECT_FALSE(hub().isMinigameRunning());
    EXPECT_TRUE(controller().puzzles.empty());
}

TEST_F(Jigsaw, TheLastPieceEndsTheMinigameAndTheHandlerGivesItsReward) {
    load();
    // Cleared by hand so that the check at the end shows that finishing panel 2 leaves the other
    // panel's flag alone.
    hub().minigame1WasCompleted = false;
    start(2);
    for (int i = 1; i <= 3; ++i) {
        Vec3 place = at("Minigame 2/Place " + std::to_string(i));
        // The drop is 0.1 above the place, well within 0.5. The third one completes the picture
        // and starts the two second wait.
        drag(at("Minigame 2/Piece " + std::to_string(i)), {place.x, place.y + 0.1f, 0});
    }
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(puzzle(2, i).puzzleSolved) << i;
    PlayerController& player = *t->find("Player")->getComponent<PlayerController>();
    EXPECT_TRUE(player.isPlayerInMinigame);
    t.seconds(1.9);
    EXPECT_TRUE(object("Minigame 2").activeSelf());  // the finished picture stays on screen
    // The reward must not come before the panel closes, although all pieces are already in place.
    EXPECT_EQ(hub().securityLVL, SecurityLevel::Level_0);
    t.seconds(0.2);
    EXPECT_FALSE(object("Minigame 2").activeSelf());
    EXPECT_FALSE(object("Instructions").activeSelf());
    // The level goes up both in the hub and in the player, which keep separate copies that have to
    // agree.
    EXPECT_EQ(hub().securityLVL, SecurityLevel::Level_1);
    EXPECT_EQ(player.securityLVL, SecurityLevel::Level_1);
    EXPECT_TRUE(hub().minigame2WasCompleted);
    EXPECT_FALSE(hub().minigame1WasCompleted);
    EXPECT_TRUE(hub().scenarioData->ArmoredDoorLevel1);
    EXPECT_FALSE(player.isPlayerInMinigame);
    // A count of exactly one shows that the reward is not handed out again in later frames.
    EXPECT_EQ(t->log().count("CONSEGUIU DESBLOQUEAR O BLUEPRINT 2 DO INIMIGO... PARABÉNS"), 1);
    // The player stays where the minigame found it.
    t.seconds(1);
    EXPECT_FLOAT_EQ(player.transform().position().x, 10);
}

TEST_F(Jigsaw, MinigameOneRaisesTheHackLevelAndTheSilhouettesMayStayVisible) {
    load(0.5f, /*showSolution*/ true);
    start(1);
    auto* silhouette = object("Minigame 1/Place 1").getComponent<engine::SpriteRenderer>();
    // The alpha given in panel() is left untouched when the solution is shown.
    EXPECT_FLOAT_EQ(silhouette->color.a, 0.5f);
    // Solves the places without any pointer events, then has the hub check the state; the 2.1 s
    // that follow cover the two second wait before the end.
    for (int i = 1; i <= 3; ++i) puzzle(1, i).SolvePuzzle();
    hub().CheckGameStatus();
    t.seconds(2.1);
    EXPECT_FALSE(object("Minigame 1").activeSelf());
    EXPECT_EQ(hub().hackLVL, HackLevel::Level_2);
    EXPECT_EQ(t->find("Player")->getComponent<PlayerController>()->hackLVL, HackLevel::Level_2);
    EXPECT_TRUE(hub().minigame1WasCompleted);
    // The armoured door belongs to the reward of minigame 2, so finishing minigame 1 must leave it
    // as it was.
    EXPECT_FALSE(hub().scenarioData->ArmoredDoorLevel1);
}

}  // namespace
