// Pointer events on world objects, and widgets blocking them.
#include <gtest/gtest.h>

#include "engine/camera/Camera.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/script/Script.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiService.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Runs whole pointer gestures through a scene where a trigger collider, a button and a caption
// share the middle of the screen, and checks which of them receives each one. The probe counts the
// pointer events of its own object, and its "hit" operation counts the calls of the button's
// binding. Input is queued and takes effect when a frame runs. Widgets are asked before colliders,
// and a press that began on a widget stays the UI's until it is released. The last tests cover the
// camera's event mask and scripts that aim at objects by path.
class WorldProbe : public Component {
public:
    int downs = 0, clicks = 0, hits = 0;
    void onPointerDown() override { ++downs; }
    void onPointerClick() override { ++clicks; }
    void hit() { ++hits; }
    static void describe(TypeBuilder<WorldProbe>& type) { type.operation("hit", &WorldProbe::hit); }
};
ENGINE_REGISTER_COMPONENT(WorldProbe)

// A button that closes its window when clicked, as "back to the game" does.
class ClosesTheHud : public Component {
public:
    void onPointerClick() override { engine().find("Hud")->setActive(false); }
    static void describe(TypeBuilder<ClosesTheHud>&) {}
};
ENGINE_REGISTER_COMPONENT(ClosesTheHud)

// The camera shows 17.78 x 10 units around the origin on 1280 x 720: 72 pixels a unit. The door
// (2 x 2 at the origin) spans pixels 568..712 x 288..432; the button covers 540..740 x 320..400.
const char* kRoom = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Door", "components": [{"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true}, {"type": "WorldProbe"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [{"type": "Button", "sizeDelta": [200, 80],
        "onClick": [{"target": "Hud/Pause", "component": "WorldProbe", "operation": "hit"}]}, {"type": "WorldProbe"}]},
    {"name": "Caption", "components": [{"type": "Text", "text": "Porta", "sizeDelta": [400, 400]}]}]}]})";

struct WorldPointerTest : ::testing::Test {
    TestEngine t;
    WorldProbe* door = nullptr;
    WorldProbe* pause = nullptr;
    void SetUp() override {
        t.loadJson("Room", nlohmann::json::parse(kRoom));
        door = t->find("Door")->getComponent<WorldProbe>();
        pause = t->find("Hud/Pause")->getComponent<WorldProbe>();
        ASSERT_TRUE(door && pause);
        t.frames(1);
    }
    // A negative x in releaseAt means "release where it was pressed". Down and up go into separate
    // frames.
    void tap(Vec2 p, Vec2 releaseAt = {-1, -1}) {
        t->input().queue({InputEvent::Kind::PointerDown, p});
        t.frames(1);
        t->input().queue({InputEvent::Kind::PointerUp, releaseAt.x < 0 ? p : releaseAt});
        t.frames(1);
    }
};

// All three are in pixels. kCentre lies on both the button and the door. kDoorTop, at y = 420, is
// above the button's top edge of 400 but below the door's at 432. kWall touches neither.
constexpr Vec2 kCentre{640, 360}, kDoorTop{640, 420}, kWall{100, 100};

TEST_F(WorldPointerTest, AButtonOverAColliderBlocksTheWorldPick) {
    tap(kCentre);
    EXPECT_EQ(pause->hits, 1);
    EXPECT_EQ(pause->clicks, 1);
    EXPECT_EQ(door->downs, 0);
    EXPECT_EQ(door->clicks, 0);

    tap(kDoorTop);  // on the door, above the button, under the caption only
    EXPECT_EQ(door->downs, 1);
    EXPECT_EQ(door->clicks, 1);
    EXPECT_EQ(pause->hits, 1);

    // With the button out of the way of raycasts, the same tap falls through to the door and no
    // longer calls the binding.
    t->find("Hud/Pause")->getComponent<Button>()->raycastTarget = false;
    tap(kCentre);
    EXPECT_EQ(door->clicks, 2);
    EXPECT_EQ(pause->hits, 1);
}

TEST_F(WorldPointerTest, PointerOverUIAnswersForTheWidgetsOnly) {
    UiService& ui = UiService::of(*t);
    for (auto [at, over] : {std::pair{kCentre, true}, std::pair{kDoorTop, false}, std::pair{kWall, false}}) {
        t->input().queue({InputEvent::Kind::PointerMove, at});
        t.frames(1);
        EXPECT_EQ(ui.isPointerOverUI(), over) << at.x << "," << at.y;
    }
    // eventTargetAt covers the world too, so it finds the door where isPointerOverUI says false.
    EXPECT_EQ(ui.eventTargetAt(kDoorTop), t->find("Door"));
    EXPECT_EQ(ui.eventTargetAt(kWall), nullptr);
}

TEST_F(WorldPointerTest, APressOnAWidgetStaysTheUIsWhenTheWidgetClosesInThatFrame) {
    t->find("Hud/Pause")->addComponent<ClosesTheHud>();
    const Input& in = t->input();
    // Both events fall into one frame, so the click closes the window before that frame ends. The
    // binding on the same button is still called.
    t->input().queue({InputEvent::Kind::PointerDown, kCentre});
    t->input().queue({InputEvent::Kind::PointerUp, kCentre});
    t.frames(1);
    ASSERT_FALSE(t->findAny("Hud")->activeSelf());
    EXPECT_EQ(pause->hits, 1);
    EXPECT_FALSE(UiService::of(*t).isPointerOverUI());  // the door lies there now
    // Whether a press belongs to the UI is settled when it begins and kept, even though the widget
    // has gone by now. Game code that asks about the current position instead would take this
    // press for the world's.
    EXPECT_TRUE(in.pointerDown() && in.pointerPressOnUI());
    EXPECT_EQ(door->downs, 0);
    t.frames(1);
    EXPECT_FALSE(in.pointerPressOnUI());  // that press is over

    // A press held from a widget stays the UI's while it lasts; the next press is the world's.
    t->findAny("Hud")->setActive(true);
    t->input().queue({InputEvent::Kind::PointerDown, kCentre});
    t.frames(1);
    t->input().queue({InputEvent::Kind::PointerMove, kWall});
    t.frames(3);
    EXPECT_TRUE(in.pointerHeld() && in.pointerPressOnUI());
    // Released away from the button on purpose: it still carries ClosesTheHud, and a click would
    // close the window again.
    t->input().queue({InputEvent::Kind::PointerUp, kWall});
    t.frames(1);
    EXPECT_TRUE(in.pointerUp() && in.pointerPressOnUI());
    t->input().queue({InputEvent::Kind::PointerDown, kDoorTop});
    t.frames(1);
    EXPECT_FALSE(in.pointerPressOnUI());
    EXPECT_EQ(door->downs, 1);
}

TEST_F(WorldPointerTest, AWorldClickNeedsPressAndReleaseOnTheSameCollider) {
    tap(kDoorTop, kWall);
    EXPECT_EQ(door->downs, 1);
    EXPECT_EQ(door->clicks, 0);
    // The press on the wall has no target, so the release on the door completes nothing and downs
    // stays at 1.
    tap(kWall, kDoorTop);
    EXPECT_EQ(door->downs, 1);
    EXPECT_EQ(door->clicks, 0);
}

TEST_F(WorldPointerTest, TheCameraEventMaskFiltersWorldObjects) {
    t->find("Door")->setLayer(8);
    // The mask has one bit per layer. This clears bit 8, the door's new layer, and leaves the
    // others set; -1 below sets them all again.
    Camera::main(*t)->eventMask = ~(1 << 8);
    tap(kDoorTop);
    EXPECT_EQ(door->downs, 0);
    Camera::main(*t)->eventMask = -1;
    tap(kDoorTop);
    EXPECT_EQ(door->downs, 1);
}

TEST_F(WorldPointerTest, ScriptedTapsFindWorldObjectsThroughTheMainCamera) {
    t->find("Door")->transform().setPosition(Vec2{-5, 3});  // clear of the button
    Vec2 p;
    ASSERT_TRUE(t->screenPointOf(*t->find("Door"), p));
    // The origin is at the centre of the screen, (640, 360), at 72 pixels a unit: 640 - 360 = 280
    // and 360 + 216 = 576.
    EXPECT_NEAR(p.x, 640 - 5 * 72, 0.01f);
    EXPECT_NEAR(p.y, 360 + 3 * 72, 0.01f);
    // 640 + 50 * 72 = 4240, far beyond the 1280 wide screen, so there is no point to tap.
    t->find("Door")->transform().setPosition(Vec2{50, 0});
    EXPECT_FALSE(t->screenPointOf(*t->find("Door"), p));  // off screen
    // Back on screen, or the script's first command would have nowhere to aim.
    t->find("Door")->transform().setPosition(Vec2{-5, 3});

    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript("tap-object Door\ntap-object Hud/Pause\n", "taps.txt", cmds, error)) << error;
    ScriptRunner runner(*t, std::move(cmds), "taps.txt");
    for (int i = 0; i < 20 && runner.status() == ScriptRunner::Status::Running; ++i) {
        runner.beforeFrame();
        t.frames(1);
        runner.afterFrame();
    }
    EXPECT_EQ(runner.status(), ScriptRunner::Status::Passed) << runner.message();
    EXPECT_EQ(door->clicks, 1);
    EXPECT_EQ(pause->hits, 1);
}

}  // namespace

namespace {

TEST_F(WorldPointerTest, AScriptedDragPressesMovesAndLetsGoWhereItsObjectsAre) {
    t->find("Door")->transform().setPosition(Vec2{-5, 3});
    std::vector<ScriptCommand> cmds;
    std::string error;
    // The last command names an object that does not exist, so the run has to end as Failed with
    // that name in its message, after the first four have done their work.
    ASSERT_TRUE(parseScript("press-object Door\nmove-object Hud/Pause\nmove-object Door\nrelease-object Door\n"
                            "press-object Nowhere\n",
                            "drag.txt", cmds, error))
        << error;
    ScriptRunner runner(*t, std::move(cmds), "drag.txt");
    std::vector<Vec2> seen;
    for (int i = 0; i < 20 && runner.status() == ScriptRunner::Status::Running; ++i) {
        runner.beforeFrame();
        t.frames(1);
        // Read after the frame has taken the input in, which gives one position per command: 0 the
        // press, 1 over the button, 2 back on the door, 3 the release.
        seen.push_back(t->input().pointerPosition());
        runner.afterFrame();
    }
    EXPECT_EQ(runner.status(), ScriptRunner::Status::Failed);
    EXPECT_NE(runner.message().find("Nowhere"), std::string::npos) << runner.message();
    // Down on the door, over the pause button, back, and up on the door: one click, no hit.
    EXPECT_EQ(door->downs, 1);
    EXPECT_EQ(door->clicks, 1);
    EXPECT_EQ(pause->hits, 0);
    // Guards the indexing below: a script that stopped early would leave fewer than four
    // positions.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_NEAR(seen[0].x, 640 - 5 * 72, 0.01f);
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_EQ(seen[3], seen[0]);
}

}  // namespace
