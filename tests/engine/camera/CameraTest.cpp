// The main camera: point conversions at several screen sizes, rays, and which camera is main.
#include <gtest/gtest.h>

#include "engine/camera/Camera.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Checks a camera's conversions between world, viewport and screen points against positions worked
// out by hand, then which camera counts as main. Each test owns a TestEngine, adds cameras through
// addCamera or from JSON, and compares points with expectNear, which allows 0.001 per axis unless
// told otherwise. The expected values rest on the orthographic size being half the view's height
// in world units. No frames are run, so each result must hold straight after the change that
// causes it.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Camera& addCamera(TestEngine& t, const char* name, Vec3 at, const char* tag = "MainCamera") {
    GameObject& o = t->createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    return o.addComponent<Camera>();
}

TEST(Camera, ConversionsMatchTheViewAtSeveralScreenSizes) {
    const Vec2 screens[] = {{1280, 720}, {800, 600}, {1080, 2340}, {333, 777}};
    for (Vec2 screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        // Declared before the engine that is given its address, so it is destroyed after that
        // engine.
        HeadlessBackend backend(screen);
        TestEngine t;
        t->setBackend(&backend);
        Camera& cam = addCamera(t, "Main Camera", {3, -2, -10});
        cam.orthographicSize = 7.5f;
        // At 1280 x 720 this is 7.5 * 1280 / 720 = 13.33. With the camera at y = -2, the view runs
        // from -9.5 to 5.5 at every screen size.
        float halfW = 7.5f * screen.x / screen.y;

        EXPECT_FLOAT_EQ(cam.aspect(), screen.x / screen.y);
        expectNear(cam.viewportToWorld({0.5f, 0.5f, 0}), {3, -2, -10});
        // The viewport's z is a distance ahead of the camera, so 10 from z = -10 lands on world z
        // = 0.
        expectNear(cam.viewportToWorld({1, 1, 10}), {3 + halfW, 5.5f, 0});
        expectNear(cam.screenToWorld({0, 0}), {3 - halfW, -9.5f, -10});
        expectNear(cam.screenToWorld(screen), {3 + halfW, 5.5f, -10});
        Rect view = cam.viewRect();
        EXPECT_NEAR(view.min.x, 3 - halfW, 1e-3f);
        EXPECT_NEAR(view.max.y, 5.5f, 1e-3f);

        for (Vec2 px : {Vec2{0, 0}, Vec2{17, 400}, screen * 0.5f, Vec2{screen.x - 1, 3}}) {
            Vec3 w = cam.screenToWorld(px);
            Vec2 back = cam.worldToScreen(w);
            EXPECT_NEAR(back.x, px.x, 1e-2f);
            EXPECT_NEAR(back.y, px.y, 1e-2f);
            Ray ray = cam.screenPointToRay(px);
            expectNear(ray.origin, w);
            expectNear(ray.direction, {0, 0, 1});
        }
        // These include points outside the view and one in the camera's own plane, where v.z is 0;
        // the way back must still work.
        for (Vec3 w : {Vec3{0, 0, 0}, Vec3{-12.5f, 4, 2}, Vec3{100, -100, -10}}) {
            Vec3 v = cam.worldToViewport(w);
            EXPECT_NEAR(v.z, w.z + 10, 1e-4f);
            expectNear(cam.viewportToWorld(v), w);
        }
    }
}

TEST(Camera, ConversionsFollowTheCameraAsItMoves) {
    TestEngine t;
    Camera& cam = addCamera(t, "Main Camera", {0, 0, -10});
    Vec3 before = cam.screenToWorld({640, 360});
    cam.transform().setPosition(Vec3{4, 1, -10});
    Vec3 after = cam.screenToWorld({640, 360});
    EXPECT_NEAR(after.x - before.x, 4, 1e-4f);
    EXPECT_NEAR(after.y - before.y, 1, 1e-4f);
    cam.orthographicSize = 2.5f;  // zooming in halves the distance a pixel covers
    // The right edge at mid height: 4 + 2.5 * 1280 / 720 = 8.44.
    EXPECT_NEAR(cam.screenToWorld({1280, 360}).x, 4 + 2.5f * 1280 / 720, 1e-4f);
}

TEST(Camera, MainIsTheTaggedCameraElseTheFirstEnabled) {
    TestEngine t;
    EXPECT_EQ(Camera::main(*t), nullptr);
    Camera& plain = addCamera(t, "Plain", {}, "Untagged");
    Camera& second = addCamera(t, "Second", {}, "Untagged");
    EXPECT_EQ(Camera::main(*t), &plain);
    Camera& tagged = addCamera(t, "Tagged", {});
    EXPECT_EQ(Camera::main(*t), &tagged);

    // An inactive object takes its camera out of the choice even though it keeps its tag, so the
    // untagged fallback applies again.
    tagged.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(*t), &plain);
    plain.setEnabled(false);
    EXPECT_EQ(Camera::main(*t), &second);
    t->destroy(second.gameObject());
    EXPECT_EQ(Camera::main(*t), nullptr);
    tagged.gameObject().setActive(true);
    EXPECT_EQ(Camera::main(*t), &tagged);
}

TEST(Camera, ContentSetsItsFields) {
    TestEngine t;
    t.loadJson("Cam", nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [1, 2, -10],
         "components": [{"type": "Camera", "orthographicSize": 3.5, "backgroundColor": "#102030"}]}]})"));
    Camera* cam = Camera::main(*t);
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3.5f);
    EXPECT_NEAR(cam->backgroundColor.g, 0x20 / 255.0f, 1e-3f);
    expectNear(cam->viewportToWorld({0.5f, 0.5f, 0}), {1, 2, -10});
}

}  // namespace
