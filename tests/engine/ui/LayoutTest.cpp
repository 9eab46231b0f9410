// Canvas scaling and the anchored layout of widgets, at more than one screen size.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiService.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// A canvas at the content's 1280 x 720 with a corner badge, a stretched panel inset by 10 and,
// inside the panel, a bar filling its lower half with a margin of 4.
const char* kHud = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0}], "children": [
    {"name": "Badge", "components": [{"type": "Image", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-10, -20], "sizeDelta": [100, 50]}]},
    {"name": "Centre", "components": [{"type": "Image", "anchoredPosition": [30, -40], "sizeDelta": [200, 80]}]},
    {"name": "Panel", "components": [{"type": "Panel", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [-20, -20]}], "children": [
      {"name": "Bar", "components": [{"type": "Image", "anchorMin": [0, 0], "anchorMax": [1, 0.5],
          "pivot": [0, 0], "anchoredPosition": [4, 4], "sizeDelta": [-8, -8], "fillAmount": 0.25}]}]}]}]})";

// Compares edge by edge, so a failure tells which side is off. The tolerance absorbs float
// rounding from the anchor and scale arithmetic.
void expectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.min.x, want.min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, want.min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, want.max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, want.max.y, 1e-3f);
}

// Fatal gtest assertions need a function returning void, hence EXPECT_NE here; the path has to
// name an object with an Image. "Canvas/Panel" is fetched this way too, so a Panel counts as an
// Image.
Image& image(TestEngine& t, const char* path) {
    GameObject* o = t->find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->getComponent<Image>();
}

TEST(Layout, AnchorsAndOffsetsAtTwoScreenSizes) {
    struct Case {
        Vec2 screen;
        float scale;   // screen pixels per reference pixel (matching the width)
        Vec2 canvas;   // the canvas in reference pixels
    };
    // Matching the width gives 1920 / 1280 = 1.5, and 1080 / 1.5 = 720 keeps the reference height.
    // At 1280 x 1024 the scale is 1, so the canvas is 1024 high and not 720: layout has to use the
    // real canvas size.
    for (Case c : {Case{{1920, 1080}, 1.5f, {1280, 720}}, Case{{1280, 1024}, 1.0f, {1280, 1024}}}) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        // Declared before the engine, which is given its address, so that it is destroyed after
        // the engine.
        HeadlessBackend backend(c.screen);
        TestEngine t;
        t->setBackend(&backend);
        t.loadJson("Hud", nlohmann::json::parse(kHud));
        float s = c.scale;
        Vec2 size = c.canvas;

        Image& badge = image(t, "Canvas/Badge");
        // Anchor and pivot are both the top right corner and y grows upwards. On a 1280 x 720
        // canvas the right edge is 1280 - 10 = 1270 and the left 1270 - 100 = 1170; the top is 720
        // - 20 = 700 and the bottom 650.
        expectRect(badge.rect(), {{size.x - 110, size.y - 70}, {size.x - 10, size.y - 20}});
        expectRect(badge.screenRect(), {Vec2{size.x - 110, size.y - 70} * s, Vec2{size.x - 10, size.y - 20} * s});
        // The content names no anchors or pivot here, so this also pins the defaults: the offset
        // is measured from the middle of the parent to the middle of the widget.
        expectRect(image(t, "Canvas/Centre").rect(),
                   {{size.x / 2 + 30 - 100, size.y / 2 - 40 - 40}, {size.x / 2 + 30 + 100, size.y / 2 - 40 + 40}});
        expectRect(image(t, "Canvas/Panel").rect(), {{10, 10}, {size.x - 10, size.y - 10}});
        Image& bar = image(t, "Canvas/Panel/Bar");
        float panelH = size.y - 20;
        // On a 720 high canvas the panel is 700 high from y = 10, so its lower half ends at 360.
        // The offset of 4 and the size delta of -8 leave 4 on each side: 14 to 356.
        expectRect(bar.rect(), {{14, 14}, {size.x - 14, 10 + panelH / 2 - 4}});
        // The fill shortens the width alone: 1280 - 28 = 1252, a quarter is 313, so it ends at 14
        // + 313 = 327 canvas units, or 490.5 pixels at scale 1.5.
        expectRect(bar.filledScreenRect(), {Vec2{14, 14} * s, Vec2{14 + (size.x - 28) * 0.25f, 10 + panelH / 2 - 4} * s});
        EXPECT_FLOAT_EQ(bar.screenScale(), s);

        // Hit tests lay the same rectangles out: the panel, drawn after the badge, covers it.
        UiService& ui = UiService::of(*t);
        Rect onScreen = bar.screenRect();
        EXPECT_EQ(ui.raycast(onScreen.center()), &bar);
        // Two pixels past the bar's edge is still within its margin of 4, so the panel behind
        // answers. At 5 * s the point lies in the panel's own inset of 10, where there is no
        // widget.
        EXPECT_EQ(ui.raycast({onScreen.center().x, onScreen.max.y + 2}), &image(t, "Canvas/Panel"));
        EXPECT_EQ(ui.raycast({onScreen.min.x - 2, onScreen.center().y}), &image(t, "Canvas/Panel"));
        EXPECT_EQ(ui.raycast(badge.screenRect().center()), &image(t, "Canvas/Panel"));
        EXPECT_EQ(ui.raycast({5 * s, 5 * s}), nullptr);
    }
}

TEST(Layout, ScaleMatchesWidthHeightOrBetween) {
    HeadlessBackend backend({1280, 1440});  // width ratio 1, height ratio 2 against 1280 x 720
    TestEngine t;
    t->setBackend(&backend);
    Canvas& canvas = t->createObject("Canvas").addComponent<Canvas>();
    EXPECT_EQ(canvas.resolution(), (Vec2{1280, 720}));  // from the content
    // Halfway between the ratios 1 and 2 is the square root of 2, not 1.5: the blend is geometric.
    // The canvas height follows as 1440 / scale, so 1440, 720 and about 1018.
    const std::pair<float, float> cases[] = {{0, 1}, {1, 2}, {0.5f, std::sqrt(2.0f)}};
    for (auto [match, scale] : cases) {
        canvas.matchWidthOrHeight = match;
        EXPECT_NEAR(canvas.scale(), scale, 1e-4f) << match;
        EXPECT_NEAR(canvas.rect().max.y, 1440 / scale, 1e-2f) << match;
    }
    // The width ratio is now 1280 / 640 = 2. In the constant mode below, the screen and the
    // reference size no longer count and scaleFactor is the scale.
    canvas.referenceResolution = {640, 360};
    canvas.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas.scale(), 2);
    canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.scaleFactor = 1.25f;
    EXPECT_FLOAT_EQ(canvas.scale(), 1.25f);
}

TEST(Layout, DrawingOrderFollowsSortingOrderThenHierarchy) {
    TestEngine t;
    t.loadJson("Two canvases", nlohmann::json::parse(R"({"objects": [
      {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
        {"name": "A", "components": [{"type": "Image"}], "children": [
          {"name": "A1", "components": [{"type": "Text"}]}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
        {"name": "Off", "components": [{"type": "Image", "enabled": false}]},
        {"name": "B", "components": [{"type": "Image"}]}]},
      {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [
        {"name": "C", "components": [{"type": "Image"}]}]},
      {"name": "Loose", "components": [{"type": "Image"}]}]})"));
    std::vector<Widget*> order;
    UiService::of(*t).collectWidgets(order);
    std::vector<std::string> names;
    for (Widget* w : order) names.push_back(w->gameObject().name());
    // Back to front: the canvas of order -1 comes before that of order 5, though it stands later
    // in the content, and a parent comes before its children. The inactive object, the disabled
    // image and the image outside a canvas are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "A1", "B"}));
}

TEST(Layout, TextIsSetByContentAndCode) {
    TestEngine t;
    t.loadJson("Label", nlohmann::json::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "Text", "text": "Novo jogo", "fontSize": 32,
            "horizontalAlign": "Center", "verticalAlign": "Middle", "bold": true}]}]}]})"));
    Text* title = t->find("Canvas/Title")->getComponent<Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Novo jogo");
    EXPECT_EQ(title->horizontalAlign, HorizontalAlign::Center);
    EXPECT_EQ(title->verticalAlign, VerticalAlign::Middle);
    EXPECT_TRUE(title->bold);
    // A Text does not catch the pointer unless told to, which is why a label over a button does
    // not block it.
    EXPECT_FALSE(title->raycastTarget);
    std::string error;
    // The operation and the field are reached by their registered names, so renaming either in the
    // Text's description breaks content and bindings that use it.
    ASSERT_TRUE(callOperation(*title, "setText", std::string("New game"), error)) << error;
    EXPECT_EQ(title->text(), "New game");
    Value seen;
    ASSERT_TRUE(readField(*title, "text", seen));
    EXPECT_EQ(std::get<std::string>(seen), "New game");
}

TEST(Layout, BadLayoutContentIsRefusedWithTheObjectNamed) {
    TestEngine t;
    // Adding the scene does not check its components. The misspelt "Centre" comes up only when the
    // scene is loaded, and the log then gives both the object's path and the refused value.
    t->content().addScene("Broken", nlohmann::json::parse(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "Text", "horizontalAlign": "Centre"}]}]}]})"));
    EXPECT_FALSE(t->loadSceneNow("Broken"));
    EXPECT_TRUE(t->log().contains("Canvas/Title")) << t->log().lines().back().text;
    EXPECT_TRUE(t->log().contains("Centre"));
}

}  // namespace
