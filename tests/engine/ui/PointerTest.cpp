// Pointer events on widgets: presses and clicks, buttons and their bindings, selection, sliders,
// what lies on top, and scripted taps on widgets by path.
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.hpp"
#include "engine/script/Script.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UiService.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Counts what reaches its object, and receives the widgets' calls.
class UiProbe : public Component {
public:
    int downs = 0, clicks = 0, hits = 0;
    std::vector<float> levels;
    void onPointerDown() override { ++downs; }
    void onPointerClick() override { ++clicks; }
    void hit() { ++hits; }
    void level(float v) { levels.push_back(v); }
    // The names given here are the ones the "operation" entries in kMenu use, so the two have to
    // agree. "level" takes a float because a slider passes its new value along.
    static void describe(TypeBuilder<UiProbe>& type) {
        type.operation("hit", &UiProbe::hit).operation("level", &UiProbe::level);
    }
};
ENGINE_REGISTER_COMPONENT(UiProbe)

// On a 1280 x 720 screen at the reference size, so canvas units are pixels: "Play" spans
// 540..740 x 320..400, "Options" 540..740 x 200..280, "Volume" 440..840 x 540..580.
const char* kMenu = R"({"objects": [
  {"name": "Probe", "components": [{"type": "UiProbe"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Menu", "components": [{"type": "Panel", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                    {"type": "UiProbe"}], "children": [
      {"name": "Play", "components": [{"type": "Button", "sizeDelta": [200, 80], "selectedPicture": "ui/play_on.png",
          "normalPicture": "ui/play.png", "onClick": [{"target": "Probe", "component": "UiProbe", "operation": "hit"}]},
          {"type": "UiProbe"}], "children": [
        {"name": "Icon", "components": [{"type": "Image", "sizeDelta": [40, 40]}]},
        {"name": "Label", "components": [{"type": "Text", "text": "Jogar", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [0, 0]}]}]},
      {"name": "Options", "components": [{"type": "Button", "sizeDelta": [200, 80], "anchoredPosition": [0, -120]}]},
      {"name": "Volume", "components": [{"type": "Slider", "sizeDelta": [400, 40], "anchoredPosition": [0, 200],
          "maxValue": 10, "value": 5,
          "onValueChanged": [{"target": "Probe", "component": "UiProbe", "operation": "level"}]}]}]}]}]})";

// Each test gets its own engine and a freshly loaded menu. The pointers belong to scene objects,
// so one is stale once its object is destroyed; a test that does so has to use the replacement
// instead.
struct PointerTest : ::testing::Test {
    TestEngine t;
    UiProbe* probe = nullptr;  // receives the calls
    Button* play = nullptr;
    Button* options = nullptr;
    Slider* volume = nullptr;

    void SetUp() override {
        t.loadJson("Menu", nlohmann::json::parse(kMenu));
        probe = t->find("Probe")->getComponent<UiProbe>();
        play = t->find("Canvas/Menu/Play")->getComponent<Button>();
        options = t->find("Canvas/Menu/Options")->getComponent<Button>();
        volume = t->find("Canvas/Menu/Volume")->getComponent<Slider>();
        ASSERT_TRUE(probe && play && options && volume);
        t.frames(1);
    }
    // "Play" and "Menu" carry a UiProbe of their own. Those count the pointer events reaching the
    // widget, while the probe field counts the calls made by bindings.
    UiProbe& on(const char* path) { return *t->find(path)->getComponent<UiProbe>(); }
    // Queues without running a frame, so several events can fall into the same one. press, move
    // and release each add a frame, which puts a tap's down and up in two successive frames.
    void queue(InputEvent::Kind kind, Vec2 p) { t->input().queue({kind, p}); }
    void press(Vec2 p) { queue(InputEvent::Kind::PointerDown, p), t.frames(1); }
    void move(Vec2 p) { queue(InputEvent::Kind::PointerMove, p), t.frames(1); }
    void release(Vec2 p) { queue(InputEvent::Kind::PointerUp, p), t.frames(1); }
    void tap(Vec2 p) { press(p), release(p); }
};

// kPlay is the button's centre, under the 40 x 40 icon that spans 620..660 x 340..380. kPlayEdge
// is on the button but clear of the icon, and kBackground touches the menu panel alone.
constexpr Vec2 kPlay{640, 360}, kPlayEdge{545, 325}, kOptions{640, 240}, kBackground{100, 100};

TEST_F(PointerTest, PressAndReleaseOnAButtonCallsItsBindingOnce) {
    // The press changes the look at once, but the binding waits for the release.
    press(kPlay);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_TRUE(play->isPressed());
    EXPECT_TRUE(play->looksSelected());
    EXPECT_EQ(play->currentPicture(), "ui/play_on.png");
    EXPECT_EQ(on("Canvas/Menu/Play").downs, 1);

    release(kPlay);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(on("Canvas/Menu/Play").clicks, 1);
    EXPECT_FALSE(play->isPressed());
    EXPECT_TRUE(play->isSelected());
    // Frames without new input must not repeat the click.
    t.frames(5);
    EXPECT_EQ(probe->hits, 1);

    // Down and up within one frame is a click as well.
    queue(InputEvent::Kind::PointerDown, kPlayEdge);
    queue(InputEvent::Kind::PointerUp, kPlayEdge);
    t.frames(1);
    EXPECT_EQ(probe->hits, 2);
}

TEST_F(PointerTest, ABindingWhoseObjectIsGoneCallsTheObjectNowAtItsPath) {
    // As a scene's own hub gives way to the one kept across loads: the object the binding was
    // made for goes, another of that name takes its place.
    t->destroyNow(*t->find("Probe"));
    GameObject& kept = t->createObject("Probe");
    auto& next = kept.addComponent<UiProbe>();
    // The binding held an object that no longer exists, so the call finds its target again by the
    // path "Probe". With nothing at that path, as after the second destroyNow, the click logs a
    // message and calls nothing.
    press(kPlay);
    release(kPlay);
    EXPECT_EQ(next.hits, 1);
    // Destroying the object also ends the component that next refers to, so its count is read
    // before this.
    t->destroyNow(kept);
    press(kPlay);
    release(kPlay);
    EXPECT_TRUE(t->log().contains("the object \"Probe\" is gone"));
}

TEST_F(PointerTest, AClickNeedsTheSameTargetForPressAndRelease) {
    press(kPlay);
    move(kBackground);
    EXPECT_TRUE(play->isPressed());  // still held
    // Leaving the button does not end the press; the release does. As it lands on another object
    // there is no click, and the button is not left selected.
    release(kBackground);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_FALSE(play->looksSelected());
    EXPECT_EQ(play->currentPicture(), "ui/play.png");

    // The opposite way round: the panel got the press and the button the release, so neither
    // counts a click.
    press(kBackground);
    release(kPlay);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_EQ(on("Canvas/Menu").downs, 1);
    EXPECT_EQ(on("Canvas/Menu").clicks, 0);
    tap(kBackground);
    EXPECT_EQ(on("Canvas/Menu").clicks, 1);
    EXPECT_EQ(on("Canvas/Menu/Play").downs, 1);  // the background's press never reached the button
}

TEST_F(PointerTest, AnIconOnAButtonPressesTheButtonAndALabelDoesNotBlock) {
    UiService& ui = UiService::of(*t);
    // raycast returns the topmost widget, here the icon. eventTargetAt goes on to the object that
    // handles the event, the button above it in the hierarchy, so a picture on a button needs no
    // handler of its own.
    EXPECT_EQ(&ui.raycast(kPlay)->gameObject(), t->find("Canvas/Menu/Play/Icon"));
    EXPECT_EQ(ui.eventTargetAt(kPlay), &play->gameObject());
    EXPECT_EQ(ui.raycast(kPlayEdge), play);  // under the label only
    tap(kPlay);
    EXPECT_EQ(probe->hits, 1);
}

TEST_F(PointerTest, SelectionStaysUntilAnotherWidgetIsSelected) {
    tap(kPlay);
    EXPECT_TRUE(play->isSelected());
    EXPECT_EQ(play->currentColor(), play->selectedColor);
    tap(kOptions);
    EXPECT_TRUE(options->isSelected());
    EXPECT_FALSE(play->isSelected());
    EXPECT_EQ(play->currentColor(), play->normalColor);
    // The panel takes the tap but cannot be selected, so the earlier selection stands.
    tap(kBackground);
    EXPECT_TRUE(options->isSelected());

    play->select();  // as game code puts a button into its selected look
    EXPECT_TRUE(play->looksSelected());
    EXPECT_FALSE(options->looksSelected());
    // A widget that is no longer active cannot stay selected; the service then has no selection at
    // all.
    play->gameObject().setActive(false);
    EXPECT_EQ(UiService::of(*t).selected(), nullptr);
}

TEST_F(PointerTest, ANonInteractableButtonCatchesThePointerButDoesNothing) {
    play->interactable = false;
    tap(kPlay);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_FALSE(play->isSelected());
    EXPECT_EQ(play->currentColor(), play->disabledColor);
    EXPECT_EQ(on("Canvas/Menu").downs, 0);  // it still blocks what lies below
    // click() obeys interactable as well, so code cannot get past a disabled button by calling it.
    play->click();
    EXPECT_EQ(probe->hits, 0);
    play->interactable = true;
    play->click();
    EXPECT_EQ(probe->hits, 1);
}

TEST_F(PointerTest, DraggingASliderSetsItsValueAndCallsItsBinding) {
    EXPECT_FLOAT_EQ(volume->value(), 5);  // from content, without a call
    // The track spans x = 440..840 for values 0 to 10, so x = 540 gives (540 - 440) / 400 * 10 =
    // 2.5. Once the slider is held y no longer matters, and x = 2000 is clamped to 10.
    press({540, 560});                     // a quarter along
    EXPECT_FLOAT_EQ(volume->value(), 2.5f);
    move({740, 575});
    EXPECT_FLOAT_EQ(volume->value(), 7.5f);
    move({740, 100});  // off the slider, still dragging
    EXPECT_FLOAT_EQ(volume->value(), 7.5f);
    move({2000, 100});
    EXPECT_FLOAT_EQ(volume->value(), 10);
    release({640, 100});
    EXPECT_FLOAT_EQ(volume->value(), 5);
    move({540, 560});  // not held: no drag
    EXPECT_FLOAT_EQ(volume->value(), 5);
    // One call for each change of value. The move to y = 100 kept 7.5 and the last move came after
    // the release, so neither adds an entry.
    EXPECT_EQ(probe->levels, (std::vector<float>{2.5f, 7.5f, 10, 5}));
    // At 5 of 10 the fill ends halfway along the 400 wide track, 440 + 200 = 640, and the handle
    // is centred on that end.
    Rect fill = volume->fillScreenRect();
    EXPECT_FLOAT_EQ(fill.max.x, 640);
    EXPECT_FLOAT_EQ(volume->handleScreenRect().center().x, 640);
}

TEST_F(PointerTest, SettingASliderFromCodeNotifiesUnlessToldNotTo) {
    volume->setValue(8);
    volume->setValue(8);  // no change, no call
    volume->setValue(50);
    volume->setValueWithoutNotify(1);
    EXPECT_FLOAT_EQ(volume->value(), 1);
    volume->setValue(-3);
    // 50 is clamped to 10 and -3 to 0 before the call, so a binding sees the value actually
    // stored. The silent change to 1 is missing from the list, yet going from 1 to 0 still counts
    // as a change.
    EXPECT_EQ(probe->levels, (std::vector<float>{8, 10, 0}));
    EXPECT_FLOAT_EQ(volume->normalizedValue(), 0);
    volume->interactable = false;
    // The right end of the track would mean 10, so a value still at 0 shows that the press was
    // ignored.
    press({840, 560});
    EXPECT_FLOAT_EQ(volume->value(), 0);
}

TEST_F(PointerTest, TheTopCanvasWinsAndOnlyRaycastTargetsCountAsOverUI) {
    UiService& ui = UiService::of(*t);
    t->find("Canvas/Menu")->getComponent<Widget>()->raycastTarget = false;
    EXPECT_EQ(ui.raycast(kBackground), nullptr);
    queue(InputEvent::Kind::PointerMove, kBackground);
    t.frames(1);
    EXPECT_FALSE(ui.isPointerOverUI());
    queue(InputEvent::Kind::PointerMove, kPlayEdge);
    t.frames(1);
    EXPECT_TRUE(ui.isPointerOverUI());

    // A popup on a canvas of higher order, made after the menu, covers the button.
    GameObject& popupCanvas = t->createObject("Popup");
    popupCanvas.addComponent<Canvas>().sortingOrder = 10;
    GameObject& box = t->createObject("Box", &popupCanvas);
    // Centred on the screen, the box spans 440..840 x 160..560 and so covers the whole button.
    box.addComponent<Image>().sizeDelta = {400, 400};
    EXPECT_EQ(ui.eventTargetAt(kPlay), &box);
    popupCanvas.getComponent<Canvas>()->sortingOrder = -10;
    EXPECT_EQ(ui.eventTargetAt(kPlay), &play->gameObject());
    // Disabled first and then raised to 10 again: the order alone would put the box on top, so the
    // button's answer shows that a disabled canvas is skipped.
    popupCanvas.getComponent<Canvas>()->setEnabled(false);
    popupCanvas.getComponent<Canvas>()->sortingOrder = 10;
    EXPECT_EQ(ui.eventTargetAt(kPlay), &play->gameObject());
}

TEST_F(PointerTest, ScriptedTapsFindWidgetsByPath) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript("tap-object Canvas/Menu/Play\ntap-object Canvas/Menu/Play\n", "taps.txt", cmds, error))
        << error;
    ScriptRunner runner(*t, std::move(cmds), "taps.txt");
    // The runner needs beforeFrame and afterFrame around each frame. The limit of 20 stops a
    // script that never finishes, which then fails the status check instead of hanging the test.
    for (int i = 0; i < 20 && runner.status() == ScriptRunner::Status::Running; ++i) {
        runner.beforeFrame();
        t.frames(1);
        runner.afterFrame();
    }
    EXPECT_EQ(runner.status(), ScriptRunner::Status::Passed) << runner.message();
    EXPECT_EQ(probe->hits, 2);

    Vec2 p;
    t->find("Canvas/Menu")->setActive(false);
    // findAny is needed because the path now leads through an inactive object. A widget that is
    // not shown has no screen point, so a scripted tap cannot aim at it.
    EXPECT_FALSE(t->screenPointOf(*t->findAny("Canvas/Menu/Play"), p));
}

}  // namespace
