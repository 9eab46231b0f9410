// The overlay fade, the alarm light and the steady turn, frame by frame.
#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/camera/FXRedAlert.hpp"
#include "game/camera/FadeInOut.hpp"
#include "game/camera/RotateInTime.hpp"
#include "support/TestSupport.hpp"

using namespace game;

namespace {

struct Effects : ::testing::Test {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    // Takes a JSON array; callers write json::array even around a single object, because plain
    // braces could be read as the object itself. The frame run here counts in the times the tests
    // expect.
    void load(nlohmann::json objects) {
        t.loadJson("Effects", {{"objects", objects}});
        t.frames(1);
    }
    template <class C> C& get(const char* path) { return *t->find(path)->getComponent<C>(); }
    // Reads the colour on the renderer, which can differ from the fade's own alpha.
    float opacity() { return get<engine::SpriteRenderer>("Shadow").color.a; }
};

const nlohmann::json kShadow = {
    {"name", "Shadow"},
    {"components", {{{"type", "SpriteRenderer"}, {"size", {40, 20}}}, {{"type", "FadeInOut"}, {"spriteR", "Shadow"}}}}};

TEST_F(Effects, AnOpeningFadeClearsFromFullToPointNineInTenSecondsAndStops) {
    load(nlohmann::json::array({kShadow}));
    FadeInOut& f = get<FadeInOut>("Shadow");
    f.FadeInOpen();
    t.frames(1);
    // The fade loses 0.01 a second, so going from 1 to 0.9 takes ten seconds.
    EXPECT_NEAR(opacity(), 1 - 0.01f / 60, 1e-5);
    EXPECT_FLOAT_EQ(get<engine::SpriteRenderer>("Shadow").color.g, FadeInOut::kOverlay.g);  // dark green
    t.seconds(9.9);
    EXPECT_GT(opacity(), 0.9f);
    EXPECT_TRUE(f.isFade);
    t.seconds(0.2);
    // After about 10.1 seconds a fade without a stop would stand near 0.899, so 0.9 shows that it
    // is held at its end.
    EXPECT_FLOAT_EQ(opacity(), 0.9f);
    EXPECT_FALSE(f.isFade);
    EXPECT_FALSE(f.isOpening);
    t.seconds(5);
    EXPECT_FLOAT_EQ(opacity(), 0.9f);
    EXPECT_FLOAT_EQ(f.myColor.a, 0.9f);
}

TEST_F(Effects, FadesEndAtTheirEndAndKeepWritingItAndAHiddenOverlayKeepsItsColour) {
    load(nlohmann::json::array({kShadow}));
    FadeInOut& f = get<FadeInOut>("Shadow");
    f.fadeSpeed = 2;
    f.FadeOut();
    t.seconds(1);
    EXPECT_FLOAT_EQ(opacity(), 1);
    // Changes the renderer's colour directly, to see the finished fade put its end value back.
    get<engine::SpriteRenderer>("Shadow").color.a = 0.3f;
    t.frames(1);
    EXPECT_FLOAT_EQ(opacity(), 1);  // written again every frame

    f.FadeIn();
    get<engine::SpriteRenderer>("Shadow").setEnabled(false);
    // Fifteen frames are a quarter of a second; at a speed of 2 that takes the alpha from 1 down
    // to 0.5.
    t.frames(15);
    EXPECT_FLOAT_EQ(opacity(), 1);  // not recoloured while hidden...
    EXPECT_NEAR(f.alpha, 0.5f, 0.01f);  // ...but the fade goes on underneath
    get<engine::SpriteRenderer>("Shadow").setEnabled(true);
    t.seconds(1);
    EXPECT_FLOAT_EQ(opacity(), 0);
}

TEST_F(Effects, DarkScreenHoldsAStillShadowWithOrWithoutAnIntensity) {
    load(nlohmann::json::array({kShadow}));
    // Held as the base type, since the operation is looked up by name: first without a value, then
    // with 0.4.
    engine::Component& c = get<FadeInOut>("Shadow");
    std::string error;
    ASSERT_TRUE(engine::callOperation(c, "DarkScreen", {}, error)) << error;
    t.frames(5);
    EXPECT_FLOAT_EQ(opacity(), 0.75f);
    ASSERT_TRUE(engine::callOperation(c, "DarkScreen", 0.4f, error)) << error;
    t.frames(5);
    EXPECT_FLOAT_EQ(opacity(), 0.4f);
    EXPECT_FALSE(get<FadeInOut>("Shadow").isFade);
}

TEST_F(Effects, TheAlarmPulsesBetweenItsColoursOneSecondEachWayAndAHiddenOneKeepsItsLast) {
    nlohmann::json alarm = {{"name", "FXRedAlert"},
                            {"components",
                             {{{"type", "SpriteRenderer"}, {"size", {40, 20}}},
                              {{"type", "FXRedAlert"}, {"colorA", {1, 0, 0, 0}}, {"colorB", {1, 0, 0, 0.5}}}}}};
    nlohmann::json background = {{"name", "Background"}, {"children", nlohmann::json::array({alarm})}};
    load(nlohmann::json::array({background}));
    auto& light = *t->find("Background/FXRedAlert")->getComponent<engine::SpriteRenderer>();
    // A wave with a period of two seconds: up from 0 to 1 in the first and down again in the
    // second, so 1.5 gives 0.5, and 2.25 is a quarter into the next rise.
    EXPECT_FLOAT_EQ(FXRedAlert::pulse(0.25), 0.25f);
    EXPECT_FLOAT_EQ(FXRedAlert::pulse(1), 1);
    EXPECT_FLOAT_EQ(FXRedAlert::pulse(1.5), 0.5f);
    EXPECT_FLOAT_EQ(FXRedAlert::pulse(2.25), 0.25f);
    // The game clock as the frame ends: the colour follows it.
    auto expected = [&] { return 0.5f * FXRedAlert::pulse(t->time().time()); };
    t.seconds(0.5);
    EXPECT_NEAR(light.color.a, expected(), 0.01f);
    t.seconds(0.6);
    EXPECT_NEAR(light.color.a, expected(), 0.01f);
    // At about 1.1 seconds the pulse is near 0.88, an opacity of 0.44. This rules out a light that
    // stays at zero.
    EXPECT_GT(light.color.a, 0.4f);
    light.setEnabled(false);
    float last = light.color.a;
    // The clock moves on to about 1.8 seconds, where a light still being written would be near
    // 0.09.
    t.seconds(0.7);
    EXPECT_FLOAT_EQ(light.color.a, last);
}

TEST_F(Effects, ATurnInTimeTurnsByItsSpeedsAboutEachAxis) {
    nlohmann::json fan = {{"name", "Fan"}, {"components", nlohmann::json::array({{{"type", "RotateInTime"}}})}};
    nlohmann::json coin = {{"name", "Coin"},
                           {"scale", {2, 1, 1}},
                           {"components", nlohmann::json::array({{{"type", "RotateInTime"}, {"speedZ", 0}, {"speedY", 90}}})}};
    load(nlohmann::json::array({fan, coin}));
    t.seconds(2);
    // Half a degree a second for two seconds, plus the one frame that load ran.
    EXPECT_NEAR(t->find("Fan")->transform().rotation(), 0.5f * 2 + 0.5f / 60, 0.01f);
    EXPECT_NEAR(get<RotateInTime>("Fan").deltaRotationZ, 0.5f / 60, 1e-6);
    // Turned about its upright axis by a little over 180 degrees: seen edge on, then mirrored.
    EXPECT_NEAR(get<RotateInTime>("Coin").rotationY(), 181.5f, 0.01f);
    // The angle is 90 degrees a second for two seconds and one frame. Its cosine is just above -1,
    // so x ends near -2: the object's own scale of 2 stays the factor.
    EXPECT_NEAR(t->find("Coin")->transform().localScale().x, 2 * std::cos(181.5f * 3.14159265f / 180), 0.01f);
    EXPECT_FLOAT_EQ(t->find("Coin")->transform().localScale().y, 1);
    EXPECT_FLOAT_EQ(t->find("Coin")->transform().rotation(), 0);
}

}  // namespace
