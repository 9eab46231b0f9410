// Vovodevoru's walk in the shipped room: straight lines within a half of the room, the two
// waypoints between the halves, the standing spots of tapped objects, exact arrival, turning,
// and the "state" his picture follows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.hpp"
#include "game/dialogue/InfoTextManager.hpp"
#include "tests/game/room/RoomFixture.hpp"

using namespace room;
using engine::Vec2;

namespace {

// One position per frame, taken after the frame has run.
struct Walk {
    std::vector<Vec2> path;
    std::vector<std::string> waypoints;  // in the order he stood on them
};

/// Frames until he stands still on `end`, noting every waypoint he stands exactly on.
Walk walkUntil(Room& r, Vec2 end, double seconds = 12) {
    Walk w;
    const Vec2 w1 = r.walker().wayPoint1, w2 = r.walker().wayPoint2;
    for (int i = 0; i < int(seconds * 60); ++i) {
        r.t.frames(1);
        Vec2 p = r.at();
        w.path.push_back(p);
        // Only an exact landing counts. Checking the last entry notes a stay of several frames
        // once, while a return to W1 after W2 would be noted again.
        if (p == w1 && (w.waypoints.empty() || w.waypoints.back() != "W1")) w.waypoints.push_back("W1");
        if (p == w2 && (w.waypoints.empty() || w.waypoints.back() != "W2")) w.waypoints.push_back("W2");
        // Two frames running on `end` are needed, so merely passing over it does not stop the
        // recording. Running out of time is not a failure here; callers check where he ended.
        if (p == end && w.path.size() > 1 && w.path[w.path.size() - 2] == end) break;
    }
    return w;
}

// Keeps the right waypoint at x -1.7 or more and the left one at -3.6 or less. The passage lies
// between them, and the route cases that start at x -2.6 begin inside it.
TEST(RoomWalker, TheWaypointsLieWhereRoutesBetweenTheHalvesComplete) {
    Room r;
    EXPECT_GE(r.walker().wayPoint1.x, -1.7f);
    EXPECT_LT(r.walker().wayPoint1.x, 10.0f);
    EXPECT_GT(r.walker().wayPoint2.x, -10.0f);
    EXPECT_LE(r.walker().wayPoint2.x, -3.6f);
}

TEST(RoomWalker, RoutesGoStraightWithinAHalfAndByTheWaypointsBetweenThem) {
    struct Case {
        const char* name;
        Vec2 from;
        const char* tapped;  // an object, or null for the floor point `to`
        Vec2 to;
        std::vector<std::string> waypoints;
    };
    // Crossing from right to left meets W1 and then W2, and the way back reverses them. From the
    // passage only the waypoint on the target's side is expected.
    const std::vector<Case> cases = {
        {"right half, a point on the floor", kBed, nullptr, {6.0f, -3.0f}, {}},
        {"left half, a point on the floor", kTableSpot, nullptr, {-8.0f, -4.2f}, {}},
        {"bed to the soldering table", kBed, "Interactable/Img_MesaDeSoldaA", kTableSpot, {"W1", "W2"}},
        {"soldering table to the bed", kTableSpot, "Interactable/Img_Bed", kBed, {"W2", "W1"}},
        {"from the passage to the computer", {-2.6f, -4.0f}, "Interactable/Img_PC", kPcSpot, {"W1"}},
        {"from the passage to the poster", {-2.6f, -4.0f}, "Interactable/Img_FallPoster", kPosterSpot, {"W2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh room for each case, so no chosen object or waypoint flag carries over.
        Room r;
        r.freeWalkerAt(c.from);
        if (c.tapped) r.tap(c.tapped);
        else r.tapWorld(c.to);
        // A floor tap goes from world to pixels and back, which can shift it slightly, so the
        // exact comparison uses the point the game itself stored.
        Vec2 end = c.tapped ? c.to : r.input().clickPosition;
        Walk w = walkUntil(r, end);
        EXPECT_EQ(r.at(), end);
        EXPECT_EQ(w.waypoints, c.waypoints);
        // All three flags must be down on arrival, so that the next route starts without leftovers
        // of this one.
        EXPECT_FALSE(r.walker().wayPointNeeded);
        EXPECT_FALSE(r.walker().PassedOnWayPoint1);
        EXPECT_FALSE(r.walker().PassedOnWayPoint2);
        if (c.waypoints.empty()) {
            // One straight line from where he stood.
            for (Vec2 p : w.path) {
                // The cross product is the distance from the line times the length of the route.
                // From the bed to (6, -3) that length is about 3.27, so the tolerance allows
                // roughly 0.0003 units of drift.
                float cross = (end.x - c.from.x) * (p.y - c.from.y) - (end.y - c.from.y) * (p.x - c.from.x);
                EXPECT_NEAR(cross, 0.0f, 1e-3f) << p.x << "," << p.y;
            }
        }
    }
}

TEST(RoomWalker, ANewTargetInTheRightHalfTurnsHimBackThroughTheRightWaypoint) {
    Room r;
    r.freeWalkerAt(kBed);
    r.tap("Interactable/Img_MesaDeSoldaA");
    // At x -2.5 he is past the right waypoint, which lies at -1.7 or more, but short of the left
    // one at -3.6 or less.
    ASSERT_TRUE(r.runUntil([&] { return r.at().x < -2.5f; }, 6));
    ASSERT_TRUE(r.walker().PassedOnWayPoint1);
    r.tap("Interactable/Img_PC");
    Walk w = walkUntil(r, kPcSpot);
    EXPECT_EQ(w.waypoints, std::vector<std::string>{"W1"});
    EXPECT_EQ(r.at(), kPcSpot);
    // He must turn round at once, not finish the crossing to the left waypoint first.
    for (Vec2 p : w.path) EXPECT_GT(p.x, r.walker().wayPoint2.x);
}

TEST(RoomWalker, HeTurnsTowardTheTargetAndOnlyASpriteOfFullSizeTurns) {
    Room r;
    r.freeWalkerAt(kBed);
    engine::Transform& tr = r.walker().transform();
    ASSERT_GT(tr.localScale().x, 0);  // the art faces left
    r.tapWorld({6.0f, -3.0f});
    EXPECT_TRUE(r.walker().facingRight);
    EXPECT_LT(tr.localScale().x, 0);
    // He has walked only a few frames from x 2.8, so x 0 is to his left and he has to turn back.
    r.tapWorld({0.0f, -3.2f});
    EXPECT_FALSE(r.walker().facingRight);
    EXPECT_GT(tr.localScale().x, 0);

    struct Case {
        float scale;
        bool toLeft;
        float after;
    };
    // Only scales of 1 and -1 take the sign of the direction: 1 sent right becomes -1, while 0.5
    // sent right stays 0.5. A sprite already facing the right way is left alone.
    for (Case c : {Case{1, false, -1}, Case{-1, true, 1}, Case{1, true, 1}, Case{-1, false, -1}, Case{0.5f, false, 0.5f},
                   Case{-0.5f, true, -0.5f}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.toLeft ? ", to the left" : ", to the right"));
        tr.setLocalScale({c.scale, 1, 1});
        // Called directly with no frame in between, so the walk itself cannot alter the scale
        // before it is read.
        r.walker().flip(c.toLeft);
        EXPECT_EQ(tr.localScale().x, c.after);
    }
}

TEST(RoomWalker, ATargetStraightBelowShowsTheWalkOnlyWhileItLiesFiveUnitsAwayOrMore) {
    Room r;
    r.freeWalkerAt({3.0f, -3.0f});
    // Setting the point directly keeps x exactly equal to his own, which a tap converted from
    // pixels might not.
    r.input().clickPosition = {3.0f, -9.0f};  // same x, six units down
    r.t.frames(2);
    EXPECT_EQ(r.state(), 8);
    // Five units above the target is y -4, so the change of picture is looked for between -3.9 and
    // -4.1.
    ASSERT_TRUE(r.runUntil([&] { return r.at().y < -3.9f; }, 1));
    r.t.frames(1);
    EXPECT_EQ(r.state(), 8);  // judged from before this frame's step: still five units or more
    ASSERT_TRUE(r.runUntil([&] { return r.state() == 2; }, 0.2));
    EXPECT_GT(r.at().y, -4.1f);  // standing, though he walks on
    float y = r.at().y;
    r.t.frames(1);
    EXPECT_LT(r.at().y, y);
    ASSERT_TRUE(r.runUntil([&] { return r.at() == Vec2(3.0f, -9.0f); }, 2));
    EXPECT_EQ(r.state(), 2);
}

TEST(RoomWalker, WithTapsOffHeStandsStillWhateverIsPendingInBedOrNot) {
    for (bool asleep : {false, true}) {
        SCOPED_TRACE(asleep ? "asleep" : "awake");
        Room r;
        r.freeWalkerAt(kBed);
        r.walker().isSleeping = asleep;
        // Starts from the walking state, so finding 2 afterwards shows that the freeze put him
        // back to standing.
        r.pictures().SetState(8);
        r.hub().setStopClickToMove(true);
        r.tapWorld({6.0f, -3.0f});  // a target from before the freeze is kept, not walked to
        r.input().clickPosition = {6.0f, -3.0f};
        r.t.seconds(1);
        EXPECT_EQ(r.at(), kBed);
        EXPECT_EQ(r.state(), 2);
        r.hub().setStopClickToMove(false);
        r.t.seconds(2);
        // One check for both cases: once taps are on again, the awake walker must reach the
        // pending point within 2 s and the sleeping one must not.
        EXPECT_EQ(r.at() == Vec2(6.0f, -3.0f), !asleep);
    }
}

TEST(RoomWalker, ATapOnAnInfoPropOrOnTheWallKeepsTheTarget) {
    for (const char* path : {"Info/Janela", "Info/Geladeira", "OutOfArea/Parede"}) {
        SCOPED_TRACE(path);
        Room r;
        r.freeWalkerAt(kBed);
        r.tapWorld({6.0f, -3.0f});
        Vec2 target = r.walker().clickPositionBefore;
        // The wall is tapped at a world point, not at its collider's centre, so its path serves
        // only as a label here.
        if (std::string(path) == "OutOfArea/Parede") r.tapWorld({-1.0f, 4.5f});
        else r.tap(path);
        EXPECT_EQ(r.walker().clickPositionBefore, target);
        // An unchanged target is not enough; he must also still walk to it.
        ASSERT_TRUE(r.runUntil([&] { return r.at() == target; }, 3));
    }
}

TEST(RoomWalker, ATappedObjectKeepsPullingHimToItsSpot) {
    Room r;
    r.freeWalkerAt({6.0f, -3.0f});
    r.tap("Interactable/Img_Bed");  // mission 0: the bed does nothing but stays chosen
    ASSERT_TRUE(r.runUntil([&] { return r.at() == kBed; }, 4));
    r.input().clickPosition = {6.0f, -3.0f};  // a stale point does not draw him away
    r.t.seconds(1);
    EXPECT_EQ(r.at(), kBed);
    // Arriving does not clear the choice, which is why the stale point above has no effect.
    EXPECT_EQ(r.hub().scenarioObjectClicked(), &r.object("Interactable/Img_Bed"));
}

TEST(RoomWalker, TheInfoBubbleFollowsHimOnlyWhileHeIsActive) {
    Room r;
    game::InfoTextManager& bubble = *r.hub().textManager;
    r.t.frames(1);
    EXPECT_EQ(bubble.TempPosition, r.at());
    engine::GameObject& him = r.walker().gameObject();
    him.setActive(false);
    // Moved while switched off, so a bubble that still followed him would show up at (-1, -3).
    him.transform().setPosition({-1, -3, 0});
    r.t.frames(2);
    EXPECT_NE(bubble.TempPosition, Vec2(-1, -3)) << "an inactive walker is not followed";
    him.setActive(true);
    // A single frame after he is switched on again must be enough for the bubble to catch up.
    r.t.frames(1);
    EXPECT_EQ(bubble.TempPosition, r.at());
    EXPECT_EQ(bubble.TempPosition, Vec2(-1, -3));
}

}  // namespace
