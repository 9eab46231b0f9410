// The tap interpreter: what a press on each kind of object makes of the targets, the widgets that
// block taps, the double-tap window in real time, holding, and blocked taps.
#include <cmath>

#include "game/player/TapLevel.hpp"

using namespace game;
using engine::Vec2;
using tap_level::TapLevel;

namespace {

constexpr Vec2 kUnset{-9, -9};
constexpr Vec2 kCrate{2, 1}, kEmpty{-2, -1};
// The pause button covers pixels 540..740 x 470..550; the info area "Hint" lies under its right end.
constexpr Vec2 kButtonOnly{580, 510}, kButtonOverHint{715, 510};

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(Taps, EachTagDecidesThePlayersAndTheHackedGuardsTarget) {
    enum Target { Unchanged, Pointer, WalkUp };
    struct Case {
        const char* tag;  // of the crate; null: a tap on empty space
        Target player, guard;
    };
    const Case cases[] = {
        {"OutOfArea", Unchanged, Unchanged},  {"InfoArea", Unchanged, Unchanged},
        {"ActionObject", WalkUp, Pointer},    {"ActionObjectPuzzle", WalkUp, Pointer},
        {"Door", WalkUp, Pointer},            {"ClosedDoor", WalkUp, Pointer},
        {"Blueprint", WalkUp, Pointer},       {"Ground", Pointer, Unchanged},
        {"Untagged", Pointer, Pointer},       {"Enemy", Pointer, Pointer},
        {nullptr, Pointer, Pointer},
    };
    TapLevel level;
    InputController& in = level.input();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag ? c.tag : "nothing");
        if (c.tag) level.object("Crate").setTag(c.tag);
        Vec2 at = c.tag ? kCrate : kEmpty;
        in.clickPosition = in.clickEnemyPosition = kUnset;
        float playerY = level.playerAt().y;
        level.down(at);
        level.t.frames(1);
        // A hacked guard asks in the frame of the press.
        Vec2 guard = level.hub().enemyHackedClickPosition();
        Vec2 player = in.clickPosition;
        level.up();
        level.t.frames(1);

        auto expected = [&](Target kind) {
            return kind == Unchanged ? kUnset : kind == WalkUp ? Vec2{kCrate.x, playerY} : at;
        };
        expectNear(player, expected(c.player));
        expectNear(guard, expected(c.guard));

        EXPECT_EQ(in.NameOfGameObject, c.tag ? "Crate" : "");
        bool action = c.tag && (std::string(c.tag) == "ActionObject" || std::string(c.tag) == "ActionObjectPuzzle");
        EXPECT_EQ(level.hub().IsclickedActionObject(), action);
        EXPECT_EQ(level.hub().scenarioActionObjectSelected() != nullptr, action);
        EXPECT_EQ(in.generalObjectWasClicked, c.tag != nullptr);
    }
}

TEST(Taps, AButtonBlocksTheTapUnlessAnAreaMarkerLiesUnderIt) {
    TapLevel level;
    InputController& in = level.input();
    Vec2 start = level.playerAt();
    in.clickPosition = start;

    level.tapAtScreen(kButtonOnly);
    EXPECT_EQ(in.clickPosition, start);
    EXPECT_EQ(in.selectedGameObject.get(), nullptr);
    EXPECT_EQ(in.NameOfGameObject, "");
    EXPECT_FALSE(in.generalObjectWasClicked);

    level.tapAtScreen(kButtonOverHint);
    EXPECT_EQ(in.clickPosition, start);
    EXPECT_EQ(in.selectedGameObject.get(), &level.object("Hint"));
    EXPECT_EQ(in.NameOfGameObject, "Hint");
    EXPECT_EQ(in.GeneralGameObject.get(), &level.object("Hint"));

    level.t.frames(30);
    EXPECT_EQ(level.playerAt(), start);
}

// Sends a tap whose press comes `gap` seconds of real time after the previous frame's.
void tapAfter(TapLevel& level, double gap) {
    level.up();
    level.e().frame(gap / 2);
    level.down(kEmpty);
    level.e().frame(gap / 2);
}

TEST(Taps, ASecondTapWithinHalfASecondOfRealTimeIsADoubleTapAlsoDuringPause) {
    struct Case {
        double gap;
        float timeScale;
        bool doubleTap;
    };
    for (Case c : {Case{0.5, 1, true}, Case{0.51, 1, false}, Case{0.5, 0, true}, Case{0.51, 0, false},
                   Case{0.1, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.gap << " s at time scale " << c.timeScale);
        TapLevel level;
        level.e().time().setTimeScale(c.timeScale);
        level.down(kEmpty);
        level.t.frames(1);
        EXPECT_TRUE(level.input().oneClick);
        tapAfter(level, c.gap);
        EXPECT_EQ(level.input().doubleClicked, c.doubleTap);
        EXPECT_EQ(level.hub().getDoubleClickStatus(), c.doubleTap);
    }
}

TEST(Taps, TapsAlternateBetweenFirstAndSecond) {
    TapLevel level;
    InputController& in = level.input();
    level.down(kEmpty);
    level.t.frames(1);
    tapAfter(level, 0.2);
    EXPECT_TRUE(in.doubleClicked);
    EXPECT_FALSE(in.oneClick);
    tapAfter(level, 0.2);  // a third quick tap starts over
    EXPECT_FALSE(in.doubleClicked);
    EXPECT_TRUE(in.oneClick);
    level.up();
    level.t.seconds(0.6);
    level.down(kEmpty);  // too late: only a new first tap
    level.t.frames(1);
    EXPECT_FALSE(in.doubleClicked);
    EXPECT_TRUE(in.oneClick);
    level.up();
    level.t.seconds(0.6);
    EXPECT_FALSE(in.oneClick);  // the wait for a second tap has run out
}

TEST(Taps, HoldingFollowsThePointerOutsideTheRoomAndTheMenu) {
    struct Case {
        const char* scene;
        bool stopClick;
        bool holds, watched, followed;
    };
    const Case cases[] = {
        {"Level", false, true, true, true},
        {"Level", true, true, true, true},  // blocked taps do not stop a held finger
        {"Menu", false, true, true, false},
        {"Quarto de Vovodevoru", false, false, false, false},
    };
    constexpr Vec2 kFrom{-2, -1}, kTo{3, -1.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << (c.stopClick ? ", taps blocked" : ""));
        TapLevel level(c.scene);
        InputController& in = level.input();
        level.hub().setStopClickToMove(c.stopClick);
        EXPECT_EQ(level.hub().getClickToMove(), c.stopClick);
        level.down(kFrom);
        level.t.frames(1);
        Vec2 afterPress = in.clickPosition;
        level.t.seconds(0.2);
        EXPECT_FALSE(in.holdingclick);
        level.t.seconds(0.15);
        EXPECT_EQ(in.holdingclick, c.holds);

        level.moveTo(kTo);
        level.t.frames(1);
        expectNear(in.temporaryClickPosition, c.watched ? kTo : Vec2{});
        expectNear(in.clickPosition, c.followed ? kTo : afterPress);

        level.up();
        level.t.frames(1);
        EXPECT_FALSE(in.holdingclick);
    }
}

TEST(Taps, APressThatLandsOnAWidgetNeverMovesThePlayerHoweverLongItIsHeld) {
    TapLevel level;
    InputController& in = level.input();
    Vec2 start = level.playerAt();
    level.downAtScreen(kButtonOnly);
    level.t.frames(1);
    level.moveTo({2, start.y});  // slides off the button into the world
    level.t.seconds(0.5);
    EXPECT_TRUE(in.holdingclick);
    EXPECT_EQ(in.clickPosition, start);
    EXPECT_EQ(level.playerAt(), start);
    level.up();
    level.t.frames(1);

    level.down({2, start.y});  // the next press is the world's
    level.t.frames(1);
    expectNear(in.clickPosition, {2, start.y});
}

TEST(Taps, HoldingNeverStartsDuringPause) {
    TapLevel level;
    level.e().time().setTimeScale(0);
    level.down(kEmpty);
    level.t.seconds(1);
    EXPECT_FALSE(level.input().holdingclick);
}

TEST(Taps, BlockedTapsStillSelectAndCountForDoubleTaps) {
    // Without a player, which would clear the double tap as it stands idle.
    TapLevel level("Level", tap_level::scene({"Player"}));
    InputController& in = level.input();
    level.hub().setStopClickToMove(true);
    in.clickPosition = kUnset;
    level.tap(kCrate);
    level.tap(kCrate);
    EXPECT_EQ(in.clickPosition, kUnset);
    EXPECT_EQ(in.NameOfGameObject, "Crate");
    EXPECT_TRUE(in.doubleClicked);
}

TEST(Taps, TheIntroComputesNoTargetByItself) {
    TapLevel level("Intro Novo Jogo", tap_level::scene({"Player"}));  // nobody else asks for it either
    InputController& in = level.input();
    in.clickPosition = kUnset;
    level.tap(kEmpty);
    EXPECT_EQ(in.clickPosition, kUnset);
    EXPECT_EQ(in.NameOfGameObject, "");
}

}  // namespace
