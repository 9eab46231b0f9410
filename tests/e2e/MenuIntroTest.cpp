// The shipped menu as a player sees it: its monitor comes on, lit from the middle outwards,
// before the logo takes a tap.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Material.hpp"
#include "engine/storage/Platform.hpp"
#include "game/camera/MonitorMenuMaterialHandler.hpp"
#include "game/core/SaveSystem.hpp"
#include "tests/engine/backend/sdl/SdlFixture.hpp"

namespace {

using sdl_testing::describe;
using sdl_testing::near;
using sdl_testing::SdlFixture;

int brightness(SDL_Color c) { return c.r + c.g + c.b; }

// What the monitor's picture shows at a screen pixel once it is on: the picture fills the
// monitor's 980 x 560 rectangle in the middle of the 1280 x 720 screen, untinted.
SDL_Color screenPicture(int x, int y) {
    const auto file = std::filesystem::path(GAME_CONTENT_DIR) / "pictures" / "ui" / "monitor_screen.png";
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto* p = static_cast<const Uint8*>(s->pixels) + (y - 80) * s->pitch + (x - 150) * 4;
    SDL_Color c{p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(s);
    return c;
}

TEST(MenuIntro, TheMonitorComesOnFromItsMiddleOutwardsAndThenRestsInItsColour) {
    SdlFixture game{std::filesystem::path(GAME_CONTENT_DIR)};
    ASSERT_TRUE(game->loadSceneNow("Menu"));
    auto* monitor = game->find("MenuCanvas/Monitor");
    ASSERT_NE(monitor, nullptr);
    auto* handler = monitor->getComponent<game::MonitorMenuMaterialHandler>();
    // The monitor's own picture, away from its caption and the logo in front of it: a point on its
    // middle row and one near its top edge, both left of the logo.
    const int x = 200, middle = 360, edge = 110;
    const SDL_Color resting = screenPicture(x, middle), restingEdge = screenPicture(x, edge);
    ASSERT_GT(brightness(resting), 40) << describe(resting);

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
    EXPECT_TRUE(near(game.pixel(x, edge), restingEdge, 3)) << describe(game.pixel(x, edge));
}

// The brightest pixel of a button's row of the main selection (its label's white).
int brightestIn(SdlFixture& game, int top) {
    int best = 0;
    for (int y = top; y < top + 60; y += 2)
        for (int x = 470; x < 810; x += 2) best = std::max(best, brightness(game.pixel(x, y)));
    return best;
}

TEST(MenuIntro, ContinueIsDrawnDimmedWithNoGameToContinueAndLikeTheOthersWithOne) {
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "a game in room P3" : "no save");
        SdlFixture game{std::filesystem::path(GAME_CONTENT_DIR)};
        if (saved) {
            std::string bytes;
            ASSERT_TRUE(engine::readFile(testing_support::fixture("save/sala-p3.file"), bytes));
            std::ofstream(game.data.path() / game::SaveSystem::kFileName, std::ios::binary) << bytes;
        }
        ASSERT_TRUE(game->loadSceneNow("Menu"));
        game.frames(1);
        // The main selection as the logo's tap leaves it.
        game->findAny("MenuCanvas/Logo")->setActive(false);
        game->findAny("MenuCanvas/MainMenu")->setActive(true);
        game.frames(2);
        const int newGame = brightestIn(game, 200), cont = brightestIn(game, 280);
        ASSERT_GT(newGame, 600);
        if (saved) {
            EXPECT_GT(cont, newGame - 30);
        } else {
            EXPECT_LT(cont, newGame * 2 / 3);
        }
    }
}

}  // namespace
