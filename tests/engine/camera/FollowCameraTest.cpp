// The follow camera: damped tracking, the main camera taking it, priorities and the shake.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/camera/Camera.hpp"
#include "engine/camera/CameraService.hpp"
#include "engine/camera/FollowCamera.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Runs a follow camera frame by frame and reads the result from the main camera, which takes over
// its position and orthographic size. The fixture places the main camera, a target and a follow
// camera, and leaves damping and priority at their defaults. A test moves the target or changes a
// field, runs frames, then compares positions, because the main camera is updated only as frames
// run. The first frame jumps onto the target, so tests of damping spend one frame before they move
// it.
struct FollowCameraTest : ::testing::Test {
    TestEngine t;
    Camera* main = nullptr;
    FollowCamera* follow = nullptr;
    GameObject* target = nullptr;

    void SetUp() override {
        GameObject& cam = t->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(Vec3{0, 0, -10});
        main = &cam.addComponent<Camera>();
        target = &t->createObject("Player");
        GameObject& v = t->createObject("Follow Camera");
        v.transform().setPosition(Vec3{0, 0, -10});
        follow = &v.addComponent<FollowCamera>();
        follow->setFollow(target);
    }
    Vec3 mainAt() const { return main->transform().position(); }
};

// Damping is not set to zero here, so landing exactly on the target shows that the first frame
// skips it. The depth stays at the cameras' -10 and does not become the target's 0.
TEST_F(FollowCameraTest, JumpsOntoItsTargetFirstAndTheMainCameraTakesItKeepingItsDepth) {
    target->transform().setPosition(Vec3{4, 3, 0});
    follow->orthographicSize = 6.5f;
    t.frames(1);
    EXPECT_EQ(mainAt(), (Vec3{4, 3, -10}));
    EXPECT_EQ(follow->transform().position(), (Vec3{4, 3, -10}));
    EXPECT_FLOAT_EQ(main->orthographicSize, 6.5f);
}

TEST_F(FollowCameraTest, DampingApproachesWithoutOvershootingAndZeroIsRigid) {
    follow->damping = {0.5f, 0};
    follow->followOffset = {0, 1};
    // Uses up the initial jump while the target is still at the origin; without this frame the
    // move below would be covered at once.
    t.frames(1);
    // With the offset of 1 on y, the rigid axis must sit at -4 + 1 = -3 from the next frame on.
    target->transform().setPosition(Vec3{10, -4, 0});
    float last = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        t.frames(1);
        Vec3 at = mainAt();
        EXPECT_GT(at.x, last) << frame;  // always closing in
        EXPECT_LT(at.x, 10.0f) << frame;  // never past the target
        EXPECT_FLOAT_EQ(at.y, -3) << frame;  // rigid on y, with the offset
        last = at.x;
        if (frame == 30) {
            EXPECT_NEAR(at.x, 9.9f, 0.02f);  // 99% of the gap after the damping time
        }
    }
    // A second damping time leaves about 1% of the remaining 1%: 10 * 0.0001 = 0.001 short of the
    // target.
    EXPECT_GT(last, 9.999f);
}

TEST_F(FollowCameraTest, PausedGameTimeHoldsTheCameraStill) {
    follow->damping = {1, 1};
    t.frames(1);
    target->transform().setPosition(Vec3{5, 5, 0});
    t->time().setTimeScale(0);
    t.frames(10);
    EXPECT_EQ(mainAt(), (Vec3{0, 0, -10}));
    t->time().setTimeScale(1);
    // One frame of running time is enough to start closing the gap, so the pause must not have
    // lost the target's move.
    t.frames(1);
    EXPECT_GT(mainAt().x, 0);
}

TEST_F(FollowCameraTest, TheHighestPriorityEnabledFollowCameraWins) {
    GameObject& other = t->createObject("Boss Camera");
    FollowCamera& boss = other.addComponent<FollowCamera>();
    GameObject& bossTarget = t->createObject("Boss");
    bossTarget.transform().setPosition(Vec3{20, 0, 0});
    boss.setFollow(&bossTarget);
    target->transform().setPosition(Vec3{-3, 0, 0});

    // The fixture's camera keeps its default priority, and the values 5 and 11 are chosen to fall
    // on either side of it.
    boss.priority = 5;
    t.frames(1);
    EXPECT_FLOAT_EQ(mainAt().x, -3);
    boss.priority = 11;
    t.frames(1);
    EXPECT_FLOAT_EQ(mainAt().x, 20);
    EXPECT_EQ(CameraService::of(*t).liveFollowCamera(), &boss);
    // The boss camera still has priority 11, but an inactive object's camera is not considered, so
    // the view returns to the player.
    other.setActive(false);
    t.frames(1);
    EXPECT_FLOAT_EQ(mainAt().x, -3);
}

TEST_F(FollowCameraTest, FollowTargetChangesAtRunTimeAndByName) {
    // Without damping each change of target shows in full after a single frame, which allows exact
    // comparison.
    follow->damping = {0, 0};
    GameObject& enemy = t->createObject("Enemy");
    enemy.transform().setPosition(Vec3{7, 2, 0});
    t.frames(1);
    follow->setFollowByName("Enemy");
    t.frames(1);
    EXPECT_EQ(mainAt(), (Vec3{7, 2, -10}));
    t->destroy(enemy);  // a removed target leaves the camera where it was
    t.frames(2);
    EXPECT_EQ(mainAt(), (Vec3{7, 2, -10}));
    follow->setFollowByName("Nobody");
    EXPECT_TRUE(t->log().contains("no object \"Nobody\" to follow"));
}

TEST_F(FollowCameraTest, ShakeWithGainZeroIsStillAndWithGainMovesWithinItsAmplitude) {
    follow->damping = {0, 0};
    target->transform().setPosition(Vec3{1, 1, 0});
    follow->amplitudeGain = 0;
    for (int i = 0; i < 30; ++i) {
        t.frames(1);
        ASSERT_EQ(mainAt(), (Vec3{1, 1, -10}));
    }

    follow->amplitudeGain = 5;
    follow->noiseAmplitude = 0.1f;
    // The gain scales the amplitude, so the shake may reach 0.5 units on each axis.
    const float bound = 5 * 0.1f;
    std::set<std::pair<float, float>> seen;
    float largest = 0;
    for (int i = 0; i < 300; ++i) {
        t.frames(1);
        Vec3 at = mainAt();
        float dx = at.x - 1, dy = at.y - 1;
        ASSERT_LE(std::fabs(dx), bound + 1e-5f);
        ASSERT_LE(std::fabs(dy), bound + 1e-5f);
        largest = std::max({largest, std::fabs(dx), std::fabs(dy)});
        seen.insert({at.x, at.y});
        // The follow camera itself stays on the target; only the view shakes.
        ASSERT_EQ(follow->transform().position(), (Vec3{1, 1, -10}));
    }
    // Over 250 distinct positions in 300 frames rule out a shake that sticks or soon repeats, and
    // the next check rules out one too small to see: some offset must pass 0.25.
    EXPECT_GT(seen.size(), 250u);
    EXPECT_GT(largest, bound * 0.5f);

    // The shake is not added into the follow camera's position, so one frame without gain puts the
    // view exactly back.
    follow->amplitudeGain = 0;
    t.frames(1);
    EXPECT_EQ(mainAt(), (Vec3{1, 1, -10}));
}

TEST(FollowCameraContent, FieldsAndFollowTargetComeFromContent) {
    TestEngine t;
    t.loadJson("Level", nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Player", "position": [2, 3]},
        {"name": "CM vcam", "position": [0, 0, -10], "components": [{"type": "FollowCamera",
            "follow": "Player", "damping": [0.2, 0.4], "orthographicSize": 4, "priority": 3,
            "amplitudeGain": 0, "frequencyGain": 2}]}]})"));
    t.frames(1);
    Camera* main = Camera::main(*t);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->transform().position(), (Vec3{2, 3, -10}));
    EXPECT_FLOAT_EQ(main->orthographicSize, 4);
    FollowCamera* f = t->findFirst<FollowCamera>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->damping, (Vec2{0.2f, 0.4f}));
    EXPECT_EQ(f->priority, 3);
}

}  // namespace
