// What a material's named floats come to on screen, as the draw list carries them (and the
// headless backend keeps them): the values, and the moving parts a painter draws from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialLook.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "support/TestSupport.hpp"

using namespace engine;

namespace {

Material& spriteWithMaterial(testing_support::TestEngine& t, const std::string& name) {
    GameObject& o = t->createObject(name);
    // The material first, the renderer after it: its look is the object's wherever it stands.
    Material& m = o.addComponent<Material>();
    o.addComponent<SpriteRenderer>();
    return m;
}

TEST(MaterialLookTest, TheHeadlessBackendKeepsEverySpritesLookFrameByFrame) {
    testing_support::TestEngine t;
    t.backend.keepDrawList(true);
    Material& m = spriteWithMaterial(t, "Hologram");
    t->createObject("Plain").addComponent<SpriteRenderer>();
    m.setFloat("_FadeAmount", 0.45f);
    m.setFloat("_OutlineAlpha", 1);
    m.setFloat("_Glow", 6);
    m.setFloat("_NegativeAmount", 0.05f);
    m.setFloat("_HologramStripesAmount", 0.135f);
    m.setFloat("_WaveAmount", 16.6f);
    m.setFloat("_WaveSpeed", 5.1f);
    m.setFloat("_ChromAberrAmount", 0.022f);
    m.setFloat("_GlitchAmount", 13.6f);
    t.frames(1);

    const DrawItem* item = t.backend.drawnSprite(*t, "Hologram");
    ASSERT_NE(item, nullptr);
    const MaterialLook& l = item->look;
    EXPECT_NEAR(l.opacity, 0.5f, 1e-5);  // halfway from -0.1 to 1
    EXPECT_FLOAT_EQ(l.outline, 1);
    EXPECT_FLOAT_EQ(l.glow, 6);
    EXPECT_FLOAT_EQ(l.negative, 0.05f);
    EXPECT_FLOAT_EQ(l.stripes, 0.135f);
    EXPECT_FLOAT_EQ(l.wave, 16.6f);
    EXPECT_FLOAT_EQ(l.waveSpeed, 5.1f);
    EXPECT_FLOAT_EQ(l.aberration, 0.022f);
    EXPECT_FLOAT_EQ(l.glitch, 13.6f);
    EXPECT_NEAR(l.time, 1.0 / 60, 1e-9);
    EXPECT_TRUE(l.sliced());
    EXPECT_FALSE(l.plain());

    const DrawItem* plain = t.backend.drawnSprite(*t, "Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->look.plain());
    EXPECT_FLOAT_EQ(plain->look.opacity, 1);

    // The next frame's list has the next frame's values.
    m.setFloat("_Glow", 0);
    t.frames(1);
    EXPECT_FLOAT_EQ(t.backend.drawnSprite(*t, "Hologram")->look.glow, 0);
}

TEST(MaterialLookTest, FlickerDimsAboutTheShareOfMomentsItNames) {
    Material* none = nullptr;
    EXPECT_FLOAT_EQ(MaterialLook::of(none, 3.2, 7).opacity, 1);
    testing_support::TestEngine t;
    Material& m = spriteWithMaterial(t, "Lamp");
    for (float share : {0.0f, 0.035f, 0.5f, 1.0f}) {
        SCOPED_TRACE(share);
        m.setFloat("_FlickerPercent", share);
        int dim = 0, moments = 3000;
        for (int i = 0; i < moments; ++i) dim += MaterialLook::of(&m, (i + 0.5) / 30.0, 99).opacity < 1;
        EXPECT_NEAR(double(dim) / moments, share, 0.02 + share * 0.1);
    }
    // Two sprites with the same share do not flicker together.
    m.setFloat("_FlickerPercent", 0.5f);
    int same = 0;
    for (int i = 0; i < 300; ++i)
        same += (MaterialLook::of(&m, i / 30.0, 1).opacity < 1) == (MaterialLook::of(&m, i / 30.0, 2).opacity < 1);
    EXPECT_LT(same, 200);
}

TEST(MaterialLookTest, TheSwayTheStripesAndTheWarmUpStayWithinTheirBounds) {
    testing_support::TestEngine t;
    Material& m = spriteWithMaterial(t, "Sign");
    m.setFloat("_WaveAmount", 16.6f);
    m.setFloat("_WaveSpeed", 5.1f);
    m.setFloat("_HologramStripesAmount", 0.135f);
    float lowest = 0, highest = 0;
    for (int i = 0; i <= 100; ++i) {
        float s = MaterialLook::of(&m, 0.7, 0).swayAt(i / 100.0f);
        lowest = std::min(lowest, s), highest = std::max(highest, s);
    }
    EXPECT_NEAR(highest, 16.6f * 0.003f, 0.002f);  // a few hundredths of the sprite's width each way
    EXPECT_NEAR(lowest, -highest, 0.002f);
    // The wave moves with time at its speed.
    EXPECT_NE(MaterialLook::of(&m, 0, 0).swayAt(0.3f), MaterialLook::of(&m, 0.2, 0).swayAt(0.3f));
    EXPECT_NEAR(MaterialLook::of(&m, 0, 0).darkStripe(), 1 - 0.135f * 4, 1e-5);
    EXPECT_GE(MaterialLook::of(&m, 123.4, 0).stripePhase(), 0);
    EXPECT_LT(MaterialLook::of(&m, 123.4, 0).stripePhase(), 2 * MaterialLook::kStripeBand);

    // Warming up: dark at 10, fully lit at the resting 0.1 and below, the middle first between.
    m.setFloat("_PosterizeGamma", 10);
    EXPECT_FLOAT_EQ(MaterialLook::of(&m, 0, 0).warmUpLight(0), 0);
    m.setFloat("_PosterizeGamma", 5);
    MaterialLook half = MaterialLook::of(&m, 0, 0);
    EXPECT_GT(half.warmUpLight(0), half.warmUpLight(0.9f));
    m.setFloat("_PosterizeGamma", 0.1f);
    EXPECT_FALSE(MaterialLook::of(&m, 0, 0).posterized());
}

}  // namespace
