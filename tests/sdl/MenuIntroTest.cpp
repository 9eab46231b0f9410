// The shipped menu as a player sees it: its monitor comes on, lit from the middle outwards,
// before the logo takes a tap.
#include <gtest/gtest.h>

#include "SdlFixture.hpp"
#include "engine/render/Material.hpp"
#include "game/camera/MonitorMenuMaterialHandler.hpp"

namespace {

using sdl_testing::describe;
using sdl_testing::near;
using sdl_testing::SdlFixture;

int brightness(SDL_Color c) { return c.r + c.g + c.b; }

TEST(MenuIntro, TheMonitorComesOnFromItsMiddleOutwardsAndThenRestsInItsColour) {
    SdlFixture game{std::filesystem::path(GAME_CONTENT_DIR)};
    ASSERT_TRUE(game->loadSceneNow("Menu"));
    auto* monitor = game->find("MenuCanvas/Monitor");
    ASSERT_NE(monitor, nullptr);
    auto* handler = monitor->getComponent<game::MonitorMenuMaterialHandler>();
    // The monitor's own colour, away from its caption and the logo in front of it: a point on its
    // middle row and one near its top edge, both left of the logo.
    const SDL_Color resting{0x12, 0x35, 0x24, 255};
    const int x = 200, middle = 360, edge = 110;

    game.frames(6);
    EXPECT_LT(brightness(game.pixel(x, middle)), 12) << describe(game.pixel(x, middle));
    EXPECT_LT(brightness(game.pixel(x, edge)), 12) << describe(game.pixel(x, edge));

    game.frames(120);  // two seconds: half way
    ASSERT_FALSE(handler->completedIntroAnimation);
    int lit = brightness(game.pixel(x, middle)), edgeLit = brightness(game.pixel(x, edge));
    EXPECT_GT(lit, 20) << describe(game.pixel(x, middle));
    EXPECT_LT(lit, brightness(resting) - 10) << describe(game.pixel(x, middle));
    EXPECT_LT(edgeLit, lit - 10) << describe(game.pixel(x, edge));

    game.frames(180);  // five seconds in all: on
    ASSERT_TRUE(handler->completedIntroAnimation);
    EXPECT_TRUE(near(game.pixel(x, middle), resting, 3)) << describe(game.pixel(x, middle));
    EXPECT_TRUE(near(game.pixel(x, edge), resting, 3)) << describe(game.pixel(x, edge));
}

}  // namespace
