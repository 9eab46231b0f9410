// Particle effects: how long they play, emission, motion in game time, repeatable runs.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::TestEngine;

namespace {

// With these values a run that does not loop lasts 1 + 0.5 = 1.5 seconds, and the times in the
// tests are worked out from that. The fields are set after the component was added but before any
// frame runs.
ParticleSystem& addEffect(TestEngine& t, bool loop = false) {
    ParticleSystem& p = t->createObject("Effect").addComponent<ParticleSystem>();
    p.loop = loop;
    p.duration = 1;
    p.startLifetime = 0.5f;
    p.rateOverTime = 30;
    p.speedMin = 1;
    p.speedMax = 2;
    return p;
}

TEST(ParticleSystemTest, PlayingEndsAfterDurationPlusLongestLifetime) {
    TestEngine t;
    ParticleSystem& p = addEffect(t);
    EXPECT_TRUE(p.isPlaying());  // plays on awake
    t.seconds(0.5);
    // Half a second at 30 a second gives about 15 particles, none of them past its life yet. The
    // lower bound leaves room for how emission falls on frames.
    EXPECT_GT(p.particleCount(), 10);
    t.seconds(0.55);  // 1.05: no longer emitting, sparks still alive
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    t.seconds(0.4);  // 1.45
    EXPECT_TRUE(p.isPlaying());
    t.seconds(0.1);  // 1.55: the last particle, born at 1.0, died at 1.5
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 0);
}

TEST(ParticleSystemTest, LoopingPlaysUntilStoppedThenLivesOutItsParticles) {
    TestEngine t;
    ParticleSystem& p = addEffect(t, true);
    p.burstCount = 5;
    t.frames(1);
    EXPECT_EQ(p.particleCount(), 5);  // the burst, nothing yet from the rate in the first frame
    t.seconds(3);
    EXPECT_TRUE(p.isEmitting());
    p.stop();
    // stop() ends the emission only. The youngest particles live 0.5 seconds, so some remain after
    // 0.45 and none after 0.55.
    t.seconds(0.45);
    EXPECT_TRUE(p.isPlaying());
    t.seconds(0.1);
    EXPECT_FALSE(p.isPlaying());
    p.play();
    EXPECT_TRUE(p.isPlaying());
}

TEST(ParticleSystemTest, ParticlesMoveAndAgeInGameTime) {
    TestEngine t;
    ParticleSystem& p = addEffect(t, true);
    // A single burst with one speed, no spread and a long life gives three particles on one known
    // path, so the position and colour can be worked out exactly.
    p.rateOverTime = 0;
    p.burstCount = 3;
    p.spread = 0;
    p.direction = 0;  // along +x
    p.speedMin = p.speedMax = 2;
    p.gravity = {0, -10};
    p.startColor = {1, 0, 0, 1};
    p.endColor = {0, 0, 1, 0};
    p.startLifetime = 10;
    p.gameObject().transform().setPosition(Vec3{5, 5, 0});
    t.frames(1);
    ASSERT_EQ(p.particleCount(), 3);
    t.frames(30);  // half a second
    const Particle& q = p.particles()[0];
    EXPECT_NEAR(q.position.x, 5 + 2 * 0.5, 0.01);
    EXPECT_LT(q.position.y, 5 - 1);        // gravity pulls it down (about 1.25 by now)
    EXPECT_NEAR(q.color.r, 0.95f, 0.01f);  // 5% of its life
    EXPECT_NEAR(q.color.a, 0.95f, 0.01f);

    t->time().setTimeScale(0);
    // The position is copied because q refers into the particle list and would follow any
    // movement. With the time scale at 0 the frames still run, but no game time passes.
    Vec2 before = q.position;
    t.seconds(2);
    EXPECT_EQ(p.particles()[0].position, before);
    EXPECT_EQ(p.particleCount(), 3);
}

// In 0.2 seconds a rate of 1000 would give about 200 particles, and none would have died by then,
// so the count of 40 comes from the cap. Each run has an engine of its own, so nothing carries
// over, and the velocities must match exactly.
TEST(ParticleSystemTest, EmissionIsCappedAndRepeatsWithTheSameSeed) {
    auto run = [] {
        TestEngine t;
        ParticleSystem& p = addEffect(t, true);
        p.rateOverTime = 1000;
        p.maxParticles = 40;
        p.spread = 90;
        t.seconds(0.2);
        EXPECT_EQ(p.particleCount(), 40);
        std::vector<Vec2> out;
        for (const Particle& q : p.particles()) out.push_back(q.velocity);
        return out;
    };
    std::vector<Vec2> a = run(), b = run();
    EXPECT_EQ(a, b);
    EXPECT_NE(a.front(), a.back());  // spread does spread them
}

TEST(ParticleSystemTest, ContentSetsTheEmitterAndAnInactiveEffectWaits) {
    TestEngine t;
    t.loadJson("fx", {{"objects",
                       {{{"name", "Spark"},
                         {"active", false},
                         {"components",
                          {{{"type", "ParticleSystem"}, {"loop", false}, {"duration", 0.2}, {"startLifetime", 0.1},
                            {"burstCount", 4}, {"rateOverTime", 0}}}}}}}});
    GameObject* spark = t->findAny("Spark");
    ASSERT_NE(spark, nullptr);
    ParticleSystem* p = spark->getComponent<ParticleSystem>();
    // A second is far longer than the 0.2 + 0.1 seconds the effect plays. Had it run while
    // inactive, it would be over before it is activated, and the burst of 4 would not show.
    t.seconds(1);
    EXPECT_FALSE(p->isPlaying());
    spark->setActive(true);
    t.frames(1);
    EXPECT_EQ(p->particleCount(), 4);
    t.seconds(0.4);
    EXPECT_FALSE(p->isPlaying());
}

}  // namespace
