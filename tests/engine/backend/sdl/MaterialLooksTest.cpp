// Each material property as the offscreen picture shows it: a sprite with the property set
// against the same sprite without it. The fixture screen is 320 x 180 with the default camera:
// 18 pixels per world unit, the world's origin at the centre (160, 90); the test pictures are
// 36 x 36 pixels at 18 per unit, two units square.
#include <gtest/gtest.h>

#include <algorithm>

#include "SdlFixture.hpp"

namespace {

using nlohmann::json;
using sdl_testing::bothWays;
using sdl_testing::describe;
using sdl_testing::near;
using sdl_testing::SdlFixture;

const SDL_Color kBackground{16, 32, 48, 255};

json camera() {
    return {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
            {"components", {{{"type", "Camera"}, {"backgroundColor", {16 / 255.0, 32 / 255.0, 48 / 255.0, 1}}}}}};
}

/// The picture `picture` at (x, 0) with the material floats given (none: no material).
json sprite(const std::string& name, float x, const std::string& picture, json floats = nullptr) {
    json components = json::array({{{"type", "SpriteRenderer"}, {"picture", "pictures/" + picture + ".png"}, {"pixelsPerUnit", 18}}});
    if (!floats.is_null()) components.push_back({{"type", "Material"}, {"floats", floats}});
    return {{"name", name}, {"position", {x, 0}}, {"components", components}};
}

int brightness(SDL_Color c) { return (c.r + c.g + c.b) / 3; }

/// The first column from the left in row `y`, between x0 and x1, that is not the background.
int leftEdge(SdlFixture& game, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        if (!near(game.pixel(x, y), kBackground, 20)) return x;
    return x1;
}

struct Looks : ::testing::Test {
    SdlFixture game;
    Looks() {
        game.writePicture("warm", 36, 36, {200, 60, 40, 255});
        game.writePicture("grey", 36, 36, {100, 100, 100, 255});
    }
    /// "Plain" at x = -3 (centre pixel 106) and "Looked" at x = 3 (centre pixel 214).
    void pair(const std::string& picture, json floats) {
        game.load({{"objects", {camera(), sprite("Plain", -3, picture), sprite("Looked", 3, picture, floats)}}});
    }
};

TEST_F(Looks, NegativeBlendsTowardsTheInvertedColours) {
    game.load({{"objects", {camera(), sprite("Plain", -5, "warm"), sprite("Half", 0, "warm", {{"_NegativeAmount", 0.5}}),
                            sprite("Full", 5, "warm", {{"_NegativeAmount", 1}})}}});
    bothWays(game, [&] {
        EXPECT_TRUE(near(game.pixel(70, 90), {200, 60, 40, 255})) << describe(game.pixel(70, 90));
        EXPECT_TRUE(near(game.pixel(250, 90), {55, 195, 215, 255})) << describe(game.pixel(250, 90));
        EXPECT_TRUE(near(game.pixel(160, 90), {128, 128, 128, 255}, 16)) << describe(game.pixel(160, 90));
    });
}

TEST_F(Looks, HologramStripesBandTheSpriteAndRollUp) {
    pair("grey", {{"_HologramStripesAmount", 0.2}});
    auto levels = [&](int x) {
        std::vector<int> b;
        for (int y = 75; y < 105; ++y) b.push_back(brightness(game.pixel(x, y)));
        return b;
    };
    bothWays(game, [&] {
        std::vector<int> plain = levels(106), striped = levels(214);
        EXPECT_EQ(*std::min_element(plain.begin(), plain.end()), *std::max_element(plain.begin(), plain.end()));
        // Light bands as bright as the plain sprite, dark ones well below it, several of each.
        int light = int(std::count_if(striped.begin(), striped.end(), [&](int v) { return v >= plain[0] - 4; }));
        int dark = int(std::count_if(striped.begin(), striped.end(), [&](int v) { return v < plain[0] - 30; }));
        EXPECT_GE(light, 9);
        EXPECT_GE(dark, 9);
    });
    // Two tenths of a second later the bands have moved.
    std::vector<int> before = levels(214);
    game.frames(12);
    EXPECT_NE(levels(214), before);
}

TEST_F(Looks, AWaveSwaysTheRowsSideways) {
    pair("warm", {{"_WaveAmount", 30}, {"_WaveSpeed", 0}});
    bothWays(game, [&] {
        int plainMin = 999, plainMax = 0, waveMin = 999, waveMax = 0;
        for (int y = 73; y < 107; ++y) {
            int p = leftEdge(game, y, 80, 130), w = leftEdge(game, y, 185, 235);
            plainMin = std::min(plainMin, p), plainMax = std::max(plainMax, p);
            waveMin = std::min(waveMin, w), waveMax = std::max(waveMax, w);
        }
        EXPECT_EQ(plainMin, plainMax);
        EXPECT_GE(waveMax - waveMin, 3);
    });
}

TEST_F(Looks, FlickerDimsTheSpriteInTheShareOfMomentsItAsksFor) {
    game.load({{"objects", {camera(), sprite("Always", -5, "warm", {{"_FlickerPercent", 1}}),
                            sprite("Never", 0, "warm", {{"_FlickerPercent", 0}}),
                            sprite("Half", 5, "warm", {{"_FlickerPercent", 0.5}})}}});
    int dimmed = 0;
    for (int i = 0; i < 60; ++i) {
        game.frames(1);
        EXPECT_LT(brightness(game.pixel(70, 90)), 60) << describe(game.pixel(70, 90));
        EXPECT_TRUE(near(game.pixel(160, 90), {200, 60, 40, 255}));
        dimmed += brightness(game.pixel(250, 90)) < 60;
    }
    EXPECT_GT(dimmed, 15);
    EXPECT_LT(dimmed, 45);
}

TEST_F(Looks, ASpriteWarmingUpIsLitFromItsMiddleOutInSteps) {
    game.load({{"objects", {camera(), sprite("Off", -5, "grey", {{"_PosterizeGamma", 10}}),
                            sprite("Warming", 0, "grey", {{"_PosterizeGamma", 5}}),
                            sprite("On", 5, "grey", {{"_PosterizeGamma", 0.1}})}}});
    bothWays(game, [&] {
        EXPECT_LT(brightness(game.pixel(70, 90)), 10) << describe(game.pixel(70, 90));
        EXPECT_TRUE(near(game.pixel(250, 90), {100, 100, 100, 255}));
        // Half warmed: the middle lit, the top and bottom rows darker, in whole steps.
        int middle = brightness(game.pixel(160, 90)), edge = brightness(game.pixel(160, 73));
        EXPECT_GT(middle, 60);
        EXPECT_LT(edge, middle - 15);
    });
}

TEST_F(Looks, AGlitchPushesTheSpriteAndItsSlicesSidewaysAFewTimesASecond) {
    pair("warm", {{"_GlitchAmount", 20}});
    auto edges = [&](int x0, int x1) {
        std::vector<int> e;
        for (int y = 74; y < 106; y += 2) e.push_back(leftEdge(game, y, x0, x1));
        return e;
    };
    int shifted = 0, changes = 0;
    std::vector<int> last;
    for (int i = 0; i < 60; ++i) {
        game.frames(1);
        std::vector<int> plain = edges(77, 127), glitched = edges(185, 235);
        for (int& x : glitched) x -= 108;
        shifted += glitched != plain;
        changes += !last.empty() && glitched != last;
        last = glitched;
    }
    EXPECT_GT(shifted, 30);  // out of place most of the time...
    EXPECT_GE(changes, 6);   // ...and in a new place a dozen times a second, not every frame
    EXPECT_LE(changes, 14);
}

TEST_F(Looks, AColourSplitShowsRedOnOneSideAndBlueOnTheOther) {
    pair("grey", {{"_ChromAberrAmount", 0.05}, {"_ChromAberrAlpha", 1}});
    bothWays(game, [&] {
        // Just outside the left and right edges (18 pixels from the centre).
        SDL_Color left = game.pixel(214 - 21, 90), right = game.pixel(214 + 21, 90);
        EXPECT_GT(left.r, left.b + 40) << describe(left);
        EXPECT_GT(right.b, right.r + 40) << describe(right);
        EXPECT_TRUE(near(game.pixel(106 - 21, 90), kBackground));
    });
}

TEST_F(Looks, GlowBrightensThePictureInItsOwnColours) {
    pair("grey", {{"_Glow", 10}});
    bothWays(game, [&] {
        SDL_Color plain = game.pixel(106, 90), glowing = game.pixel(214, 90);
        EXPECT_GT(brightness(glowing), brightness(plain) + 30) << describe(glowing);
        EXPECT_NEAR(glowing.r, glowing.b, 3);  // still grey
    });
}

TEST_F(Looks, TheHiddenPlayersLookShowsEveryPartAtOnce) {
    // The values the player's hidden look writes.
    pair("warm", {{"_Glow", 6}, {"_OutlineAlpha", 1}, {"_NegativeAmount", 0.05}, {"_HologramStripesAmount", 0.135},
                  {"_FlickerPercent", 0}, {"_WaveAmount", 16.6}, {"_WaveSpeed", 5.1}});
    bothWays(game, [&] {
        // A white rim outside the picture, and bands inside it.
        int rim = 0;
        for (int y = 75; y < 105; ++y) rim += brightness(game.pixel(214 + 19, y)) > 180 || brightness(game.pixel(214 - 20, y)) > 180;
        EXPECT_GT(rim, 10);
        int low = 255, high = 0;
        for (int y = 78; y < 102; ++y) {
            int b = brightness(game.pixel(214, y));
            low = std::min(low, b), high = std::max(high, b);
        }
        EXPECT_GT(high - low, 25);
    });
}

}  // namespace
