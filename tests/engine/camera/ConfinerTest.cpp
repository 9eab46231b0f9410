// The follow camera's confiner: the view fenced inside a collider's bounds, small shapes,
// the shake near an edge, and the cache of the shape's bounds.
#include <gtest/gtest.h>

#include "engine/camera/Camera.hpp"
#include "engine/camera/FollowCamera.hpp"
#include "engine/physics/Physics.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// 1280 x 720 and an orthographic size of 5: the view is 17.78 x 10 world units.
constexpr float kHalfW = 5.0f * 1280 / 720, kHalfH = 5;

struct ConfinerTest : ::testing::Test {
    TestEngine t;
    Camera* main = nullptr;
    FollowCamera* follow = nullptr;
    GameObject* target = nullptr;
    BoxCollider2D* areaA = nullptr;  // 40 x 20 around the origin
    BoxCollider2D* areaB = nullptr;  // 30 x 30 around (100, 0)

    void SetUp() override {
        GameObject& cam = t->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(Vec3{0, 0, -10});
        main = &cam.addComponent<Camera>();
        areaA = &addShape("Area A", {0, 0}, {40, 20});
        areaB = &addShape("Area B", {100, 0}, {30, 30});
        target = &t->createObject("Player");
        GameObject& v = t->createObject("Follow Camera");
        v.transform().setPosition(Vec3{0, 0, -10});
        follow = &v.addComponent<FollowCamera>();
        follow->damping = {0, 0};
        follow->setFollow(target);
        follow->setBoundingShape(areaA);
    }
    BoxCollider2D& addShape(const char* name, Vec2 at, Vec2 size) {
        GameObject& o = t->createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<BoxCollider2D>();
        c.setSize(size);
        c.setTrigger(true);
        return c;
    }
    Vec2 viewAfter(Vec2 targetAt, int frames = 1) {
        target->transform().setPosition(targetAt);
        t.frames(frames);
        return main->transform().position().xy();
    }
    void expectInside(const Rect& shape) {
        Rect view = main->viewRect();
        EXPECT_GE(view.min.x, shape.min.x - 1e-3f);
        EXPECT_GE(view.min.y, shape.min.y - 1e-3f);
        EXPECT_LE(view.max.x, shape.max.x + 1e-3f);
        EXPECT_LE(view.max.y, shape.max.y + 1e-3f);
    }
};

TEST_F(ConfinerTest, TheViewStaysInsideTheShape) {
    const std::pair<Vec2, Vec2> cases[] = {
        {{0, 0}, {0, 0}},
        {{5, 2}, {5, 2}},                          // free inside
        {{100, 0}, {20 - kHalfW, 0}},              // pushed back from the right edge
        {{-100, -100}, {-20 + kHalfW, -10 + kHalfH}},
        {{3, 50}, {3, 10 - kHalfH}},
    };
    for (auto [at, want] : cases) {
        Vec2 view = viewAfter(at);
        EXPECT_NEAR(view.x, want.x, 1e-3f) << at.x << "," << at.y;
        EXPECT_NEAR(view.y, want.y, 1e-3f) << at.x << "," << at.y;
        expectInside(areaA->bounds());
    }
    // The follow camera's own position is fenced too, so it comes back at once.
    EXPECT_NEAR(follow->transform().position().y, 10 - kHalfH, 1e-3f);
}

TEST_F(ConfinerTest, AShapeSmallerThanTheViewCentresIt) {
    BoxCollider2D& closet = addShape("Closet", {3, 2}, {10, 6});
    follow->setBoundingShape(&closet);
    for (Vec2 at : {Vec2{0, 0}, Vec2{50, -50}, Vec2{3.5f, 2}}) {
        Vec2 view = viewAfter(at);
        EXPECT_NEAR(view.x, 3, 1e-3f);
        EXPECT_NEAR(view.y, 2, 1e-3f);
    }
    // Wide but low: only the height is centred.
    BoxCollider2D& corridor = addShape("Corridor", {0, 0}, {60, 4});
    follow->setBoundingShape(&corridor);
    Vec2 view = viewAfter({12, 30});
    EXPECT_NEAR(view.x, 12, 1e-3f);
    EXPECT_NEAR(view.y, 0, 1e-3f);
}

TEST_F(ConfinerTest, TheShakeNearAnEdgeStaysInside) {
    follow->amplitudeGain = 10;
    follow->noiseAmplitude = 0.2f;
    target->transform().setPosition(Vec2{19, 9});
    bool moved = false;
    Vec2 first{};
    for (int i = 0; i < 120; ++i) {
        t.frames(1);
        expectInside(areaA->bounds());
        Vec2 at = main->transform().position().xy();
        if (i == 0) first = at;
        moved = moved || at != first;
    }
    EXPECT_TRUE(moved);  // it still shakes away from the edge
}

TEST_F(ConfinerTest, CachedBoundsAreReadAgainOnInvalidationOrASwap) {
    EXPECT_NEAR(viewAfter({100, 0}).x, 20 - kHalfW, 1e-3f);
    areaA->setSize({60, 20});  // the shape grows: the cache still holds the old bounds
    EXPECT_NEAR(viewAfter({100, 0}).x, 20 - kHalfW, 1e-3f);
    follow->invalidateConfinerCache();
    EXPECT_NEAR(viewAfter({100, 0}).x, 30 - kHalfW, 1e-3f);

    // An area move: the game swaps the shape and invalidates the cache.
    follow->invalidateConfinerCache();
    follow->setBoundingShape(areaB);
    EXPECT_NEAR(viewAfter({0, 0}).x, 85 + kHalfW, 1e-3f);
    follow->setBoundingShapeByName("Area A");
    EXPECT_NEAR(viewAfter({100, 0}).x, 30 - kHalfW, 1e-3f);
    Rect bounds;
    ASSERT_TRUE(follow->confinerBounds(bounds));
    EXPECT_NEAR(bounds.max.x, 30, 1e-3f);
}

TEST_F(ConfinerTest, AMissingShapeIsNamedAndLeavesTheCameraFree) {
    follow->setBoundingShapeByName("Confiner 9");
    EXPECT_NEAR(viewAfter({100, 0}, 3).x, 100, 1e-3f);
    EXPECT_EQ(t->log().count("no collider at \"Confiner 9\""), 1);  // once, not every frame
    // The shape going away with its object frees the camera too.
    follow->setBoundingShape(areaB);
    t->destroy(areaB->gameObject());
    EXPECT_NEAR(viewAfter({300, 0}).x, 300, 1e-3f);
}

TEST(ConfinerContent, TheShapeComesFromContentByPathOrReference) {
    for (const char* field : {R"("boundingShapeName": "Confiners/Confiner 1")", R"("boundingShape": "Confiners/Confiner 1")"}) {
        SCOPED_TRACE(field);
        TestEngine t;
        std::string scene = std::string(R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
            {"name": "Player", "position": [-50, 0]},
            {"name": "Confiners", "children": [
              {"name": "Confiner 1", "active": false, "components": [{"type": "BoxCollider2D", "size": [30, 12], "isTrigger": true}]}]},
            {"name": "CM vcam", "position": [0, 0, -10], "components": [{"type": "FollowCamera",
                "follow": "Player", "damping": [0, 0], )") + field + "}]}]}";
        t.loadJson("Level", nlohmann::json::parse(scene));
        t.frames(1);
        EXPECT_NEAR(Camera::main(*t)->transform().position().x, -15 + kHalfW, 1e-3f);
    }
}

}  // namespace
