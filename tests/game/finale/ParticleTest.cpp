// The particle of the flight stage: its lanes, taps over the UI, its lives and hits, its speed
// and the cap, the landing, the fatal collision and the character that takes over.
#include "engine/content/ContentLibrary.hpp"
#include "engine/animation/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "game/finale/FinaleLevel.hpp"
#include "game/finale/ForeverRunParticleController.hpp"
#include "game/input/InputController.hpp"

using namespace finale_level;
using game::ForeverRunParticleController;

namespace {

/// An obstacle across every lane at x: a trigger costs a life, a solid one ends the flight.
json obstacle(const std::string& name, float x, bool trigger, Vec2 size = {0.5f, 12}) {
    // Centred on y = 2 and 12 high, the box spans -4 to 8, beyond the lanes at -2 to 6, so no lane
    // avoids it. Both kinds carry the same tag; the trigger flag alone tells them apart.
    json o = object(name, {x, 2}, {box(size, trigger)});
    o["tag"] = "CollisionGameOver";
    return o;
}

json speedZone(const std::string& name, float x) {
    json o = object(name, {x, 2}, {box({0.5f, 12}, true)});
    o["tag"] = "IncreaseSpeed";
    return o;
}

// Building the level already runs 20 frames, in which the particle can fly up to 20 * 6 / 60 = 2
// units. Anything it is meant to meet has to stand further along than that.
struct Flight {
    Level level;
    explicit Flight(json extra = json::array(), float landingX = 200, Vec2 respawn = {0, 0})
        : level(flightScene(std::move(extra), landingX, respawn), kFlight) {}
    ForeverRunParticleController& particle() { return level.get<ForeverRunParticleController>("ParticlePlayer"); }
    Vec2 at() { return level.at("ParticlePlayer"); }
    Vec2 velocity() { return level.body("ParticlePlayer").velocity(); }
    // Only root objects are looked at, and those already marked as removed are left out, so an
    // object that is on its way out does not count.
    int count(const std::string& name) {
        int n = 0;
        for (std::size_t i = 0; i < level.e().rootCount(); ++i)
            if (level.e().root(i).name() == name && !level.e().root(i).isRemoved()) ++n;
        return n;
    }
};

// Each lane owns a band two units high around its height, lower edge included: 3 and 4.99 both
// give 4, and 5 gives 6. The lowest band is the exception, as -3 itself belongs to no lane.
TEST(ParticleLanes, ATapPicksTheLaneWhoseBandHoldsItsHeight) {
    struct Case {
        float y;
        bool lane;
        float laneY;
    };
    for (Case c : {Case{6.9f, true, 6}, Case{5, true, 6}, Case{4.99f, true, 4}, Case{3, true, 4}, Case{1, true, 2},
                   Case{0.5f, true, 0}, Case{-1, true, 0}, Case{-1.01f, true, -2}, Case{-2.99f, true, -2},
                   Case{-3, false, 0}, Case{-3.5f, false, 0}, Case{7, false, 0}, Case{12, false, 0}}) {
        // 99 is no lane's height, so a call that reports a lane without writing its height fails
        // below.
        float laneY = 99;
        EXPECT_EQ(ForeverRunParticleController::laneOf(c.y, laneY), c.lane) << c.y;
        if (c.lane) {
            EXPECT_EQ(laneY, c.laneY) << c.y;
        }
    }
}

TEST(ParticleLanes, TheParticleHoldsItsLaneUntilATapAndGlidesToTheTappedOne) {
    Flight f;
    // The interpreter starts the particle's target where the particle is.
    EXPECT_NEAR(f.level.get<game::InputController>("Input").ForeverRunclickPosition.y, 2, 1e-3f);
    f.level.t.seconds(1);
    EXPECT_NEAR(f.at().y, 2, 1e-3f);
    EXPECT_GT(f.at().x, 4);
    EXPECT_NEAR(f.velocity().x, 6, 1e-3f) << "the template's starting speed";

    // A tap at y = 5 is the top band's: the particle glides at 10 units a second to 6.
    f.level.tapAtScreen(flightScreenOf({0, 5}));
    // The tap itself took two frames, so eight have passed: at 10 units a second that is about 1.3
    // units, from 2 to roughly 3.3, still on the way to 6.
    f.level.t.frames(6);
    EXPECT_GT(f.at().y, 2.5f);
    EXPECT_LT(f.at().y, 6);
    f.level.t.seconds(0.5);
    EXPECT_NEAR(f.at().y, 6, 1e-3f);

    // At the screen's bottom edge, y = -3, there is no lane: it stays.
    f.level.tapAtScreen(flightScreenOf({0, -3}));
    f.level.t.seconds(0.5);
    EXPECT_NEAR(f.at().y, 6, 1e-3f);
    f.level.tapAtScreen(flightScreenOf({0, -2.9f}));
    // From 6 down to -2 is eight units, 0.8 s of gliding, so half a second would not be enough
    // here.
    f.level.t.seconds(1);
    EXPECT_NEAR(f.at().y, -2, 1e-3f);
}

TEST(ParticleLanes, ATapOverTheUIDoesNotChangeTheLane) {
    json hud = object("Buttons", {0, 0}, {{{"type", "Canvas"}}});
    hud["children"] = {object("Button", {0, 0},
                              {{{"type", "Button"}, {"sizeDelta", {200, 100}}, {"anchoredPosition", {0, 250}}}})};
    Flight f(json::array({hud}));
    // The button's middle is 250 pixels above the screen's: world y 2 + 250 / 72, the top lane.
    f.level.tapAtScreen({640, 360 + 250});
    f.level.t.seconds(1);
    EXPECT_NEAR(f.at().y, 2, 1e-3f);
    // The same height, but 260 pixels right of the button's middle and so past its half width of
    // 100. This tap does change the lane, which shows that the button was what held back the first
    // one.
    f.level.tapAtScreen({900, 360 + 250});
    f.level.t.seconds(1);
    EXPECT_NEAR(f.at().y, 6, 1e-3f);
}

TEST(ParticleHits, ThreeHitsCountDownTheFourthBurstsAndLaterOnesOnlyCount) {
    json extra = json::array();
    for (int i = 0; i < 5; ++i) extra.push_back(obstacle("Field " + std::to_string(i), 3.0f + 3 * float(i), true));
    Flight f(extra);
    auto& p = f.particle();
    std::vector<int> lives;
    std::vector<int> bursts;
    for (int i = 0; i < 5; ++i) {
        // The obstacles stand three units apart, half a second at this speed, so each hit falls
        // outside the short protection left by the one before. Reading one unit past each gives
        // its hit time to register.
        float x = 3.0f + 3 * float(i);
        while (f.at().x < x + 1) f.level.t.frames(1);
        lives.push_back(p.life);
        bursts.push_back(f.count("ParticleBurst"));
    }
    // The particle starts with three lives and the count runs on below zero. The burst comes with
    // the step to -1, and the fifth hit adds no other.
    EXPECT_EQ(lives, (std::vector<int>{2, 1, 0, -1, -2}));
    EXPECT_EQ(bursts, (std::vector<int>{0, 0, 0, 1, 1}));
    // A trigger hit never ends the flight.
    EXPECT_NEAR(f.velocity().x, 6, 1e-3f);
}

TEST(ParticleHits, TwoHitsWithinAFifthOfASecondCountOnce) {
    // 0.6 units apart at 6 units a second: a tenth of a second.
    Flight f(json::array({obstacle("Field A", 3, true, {0.2f, 12}), obstacle("Field B", 3.6f, true, {0.2f, 12}),
                          obstacle("Field C", 6, true, {0.2f, 12})}));
    auto& p = f.particle();
    while (f.at().x < 4.5f) f.level.t.frames(1);
    EXPECT_EQ(p.life, 2);
    while (f.at().x < 7) f.level.t.frames(1);
    // The third field comes 0.5 s after the first and 0.4 s after the second, so it counts
    // whichever of the two the protection is measured from.
    EXPECT_EQ(p.life, 1) << "a hit after the fifth of a second counts again";
}

TEST(ParticleSpeed, AZoneSpeedsItUpToTenAndNoSpeedStaysAboveTen) {
    Flight f(json::array({speedZone("Faster", 3), speedZone("Faster Again", 12)}));
    auto& p = f.particle();
    while (f.at().x < 3.5f) f.level.t.frames(1);
    EXPECT_TRUE(p.increaseToMaxSpeed);
    f.level.t.seconds(0.4);
    EXPECT_GT(p.speed, 7);
    EXPECT_LT(p.speed, 10);
    f.level.t.seconds(0.6);
    EXPECT_EQ(p.speed, 10);
    EXPECT_FALSE(p.increaseToMaxSpeed);
    // A zone entered at 10 changes nothing.
    while (f.at().x < 12.5f) f.level.t.frames(1);
    f.level.t.frames(1);
    EXPECT_EQ(p.speed, 10);
    // Content may give more; the next frame sets it to 10.
    p.speed = 14;
    f.level.t.frames(1);
    EXPECT_EQ(p.speed, 10);
    // The speed was set back in the frame before; the body's velocity is given one more frame to
    // follow it.
    f.level.t.frames(1);
    EXPECT_EQ(f.velocity().x, 10);
}

TEST(ParticleLanding, TenUnitsBeforeTheLandingPointItTakesNoTapsAndSettlesThereSlowing) {
    Flight f(json::array(), 20);
    auto& p = f.particle();
    while (f.at().x <= 10) f.level.t.frames(1);
    // The landing starts once the particle is past x = 10, ten units short of 20. From then on the
    // body's velocity is zero although the particle still travels to 20, so its position is moved
    // by other means.
    f.level.t.frames(1);
    EXPECT_FALSE(p.canMove);
    EXPECT_EQ(f.velocity(), (Vec2{0, 0}));
    float slowing = p.speed;
    EXPECT_LT(slowing, 6);
    // Before the landing this tap would have picked the top lane.
    f.level.tapAtScreen(flightScreenOf({0, 6}));
    f.level.t.seconds(3);
    EXPECT_NEAR(f.at().y, 2, 1e-3f) << "a tap after the landing began moved it";
    EXPECT_LT(p.speed, slowing);
    // Eight seconds at no less than 1.9 units a second cover over 15 units, more than the ten that
    // were left.
    f.level.t.seconds(5);
    EXPECT_NEAR(f.at().x, 20, 1e-3f);
    EXPECT_NEAR(p.speed, 2, 0.1f);
    EXPECT_GE(p.speed, 1.9f);
}

TEST(ParticleEnd, ASolidObstacleEndsTheFlightWithADarkScreenAndAReloadThreeSecondsLater) {
    Flight f(json::array({obstacle("Firewall", 4, false)}));
    auto& fade = f.level.get<engine::Animator>("FadeCanvas/Fade");
    while (!f.level.logged("Colidiu")) f.level.t.frames(1);
    EXPECT_TRUE(fade.getBool("Fade"));
    double hit = f.level.e().time().realtime();
    auto* before = &f.particle();
    // The scene is reloaded under the same name, so the name cannot show that it happened. The
    // mark on the old particle does: it is looked up afresh every frame, and the loop ends when
    // the one found no longer has 42.
    before->life = 42;
    while (f.level.e().find("ParticlePlayer")->getComponent<ForeverRunParticleController>()->life == 42)
        f.level.t.frames(1);
    EXPECT_NEAR(f.level.e().time().realtime() - hit, 3, 0.05);
    EXPECT_EQ(f.level.e().activeSceneName(), kFlight);
}

TEST(ParticleEnd, TouchingTheStartMarkerBringsInTheCharacterAtTheRespawnPoint) {
    // The marker is solid and lies in the particle's starting lane, half a unit before the landing
    // point, so the particle runs into it while it is landing.
    json marker = object("PontoDeInicio", {14, 2}, {box({1, 1}, false)});
    Flight f(json::array({marker}), 14.5f, {14, -0.55f});
    // No character is in the scene beforehand, so the one found later must have been brought in
    // during the flight.
    ASSERT_EQ(f.level.e().find("Player"), nullptr);
    f.level.t.seconds(5);
    engine::GameObject* player = f.level.e().find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->transform().position().x, 14, 1e-3f);
    EXPECT_NEAR(player->transform().position().y, -0.55f, 1e-3f);
    EXPECT_EQ(f.count("Player"), 1) << "the marker brings in one character";
}

}  // namespace
