// The shipped player's looks and the room's alarm as the offscreen picture shows them, at the
// game's 1280 x 720: screenshots of each moment, and the pixels around the player against the
// same frame without the player. The screenshots go to a scratch folder, or to the folder named
// by VOVODEVORU_SHOTS for a person to look at.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>

#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/player/PlayerMaterialHandler.hpp"
#include "tests/engine/backend/sdl/SdlFixture.hpp"

namespace {

using sdl_testing::SdlFixture;

struct Shots {
    testing_support::ScratchDir scratch;
    std::filesystem::path dir() const {
        const char* wanted = std::getenv("VOVODEVORU_SHOTS");
        return wanted && *wanted ? std::filesystem::path(wanted) : scratch.path();
    }
};

/// A screen rectangle of the picture (SDL's origin, top left).
struct Box {
    int x0, y0, x1, y1;
};

struct Looks : ::testing::Test {
    SdlFixture game{std::filesystem::path(GAME_CONTENT_DIR)};
    Shots shots;
    engine::GameObject* player = nullptr;

    void SetUp() override {
        ASSERT_TRUE(game->loadSceneNow("Tutorial"));
        player = game->find("Player");
        ASSERT_NE(player, nullptr);
    }
    void shoot(const std::string& name) {
        auto file = shots.dir() / (name + ".png");
        EXPECT_TRUE(game.backend->screenshot(*game.engine, file.string().c_str())) << file;
    }
    /// Where the player's sprite lies on screen, a few pixels wider all round for its rim.
    Box playerBox() {
        engine::Bounds b = player->getComponent<engine::SpriteRenderer>()->bounds();
        engine::Camera* cam = engine::Camera::main(*game.engine);
        engine::Vec2 lo = cam->worldToScreen(b.min), hi = cam->worldToScreen(b.max);
        float h = game->screenSize().y;
        return {int(lo.x) - 6, int(h - hi.y) - 6, int(hi.x) + 6, int(h - lo.y) + 6};
    }
    /// The colours inside `box` of the last picture.
    std::vector<SDL_Color> pixels(Box box) {
        std::vector<SDL_Color> out;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) out.push_back(game.pixel(x, y));
        return out;
    }
    /// How much two pictures of the same box differ: the sum of every channel's difference, so
    /// that a sprite at half its opacity differs from its absence about half as much.
    static long difference(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) {
        long n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
        return n;
    }
};

TEST_F(Looks, ThePlayerMaterializesHidesDiesComesBackAndTeleportsOut) {
    auto& controller = *player->getComponent<game::PlayerController>();
    auto& health = *player->getComponent<game::PlayerHealthController>();
    auto& sprite = *player->getComponent<engine::SpriteRenderer>();

    game.frames(1);
    shoot("1-scene-fading-in");  // the level comes up out of black, the player not there yet
    game.frames(53);             // 0.9 s: the screen clear, the player half materialized
    Box box = playerBox();
    shoot("2-materializing");
    auto materializing = pixels(box);
    game.frames(30);
    auto nearlyThere = pixels(box);

    game.frames(150);  // materialized, the camera settled on the player
    shoot("3-shown");
    auto shown = pixels(box);
    sprite.setEnabled(false);
    game.frames(1);
    auto absent = pixels(box);
    sprite.setEnabled(true);

    controller.Hiding = true;
    game.frames(2);
    shoot("4-hidden");
    auto hidden = pixels(box);
    controller.Hiding = false;
    game.frames(2);

    health.Life = 0;
    game.frames(150);
    shoot("5-dying");
    auto dying = pixels(box);

    health.Life = health.maxLife;
    player->getComponent<game::PlayerMaterialHandler>()->setDefaultEffect();
    game.frames(2);
    shoot("6-respawned");
    auto back = pixels(box);

    std::string error;
    ASSERT_TRUE(engine::callOperation(*player->getComponent<game::PlayerMaterialHandler>(), "setTeleportMode", 0.0f, error));
    game.frames(60);
    shoot("7-teleporting");
    auto teleporting = pixels(box);
    game.frames(330);
    shoot("8-teleported");
    auto gone = pixels(box);

    const double seen = double(difference(shown, absent));
    auto share = [&](const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) { return difference(a, b) / seen; };
    EXPECT_GT(seen, 20000) << "the player is not on the picture";
    EXPECT_LT(share(materializing, absent), 0.8);                   // part of the way...
    EXPECT_GT(share(nearlyThere, absent), share(materializing, absent));  // ...and on
    EXPECT_GT(share(hidden, shown), 0.3);                           // hidden looks unlike shown
    EXPECT_LT(share(dying, absent), 0.5);                           // fading out
    EXPECT_NEAR(share(back, absent), 1, 0.3);                       // the plain look again
    EXPECT_GT(share(teleporting, absent), 1.2);                     // glowing, split, glitching
    EXPECT_LT(share(gone, absent), 0.1);                            // and gone
}

TEST_F(Looks, TheRoomsAlarmLightsTheRoomRed) {
    ASSERT_TRUE(game->loadSceneNow("Quarto de Vovodevoru"));
    game.frames(60);
    shoot("7-room");
    auto redness = [&] {
        long red = 0, rest = 0;
        for (int y = 0; y < 720; y += 16)
            for (int x = 0; x < 1280; x += 16) {
                SDL_Color c = game.pixel(x, y);
                red += c.r;
                rest += (c.g + c.b) / 2;
            }
        return double(red - rest) / (80 * 45);
    };
    double calm = redness();
    engine::GameObject* alarm = game->findAny("Background/FXRedAlert");
    ASSERT_NE(alarm, nullptr);
    alarm->setActive(true);
    alarm->getComponent<engine::SpriteRenderer>()->setEnabled(true);
    // At the height of its pulse (a second into it, then every two).
    double strongest = 0;
    for (int i = 0; i < 120; ++i) {
        game.frames(1);
        if (i % 10 == 0) strongest = std::max(strongest, redness());
    }
    shoot("8-red-alert");
    EXPECT_GT(strongest, calm + 40);
}

// The same in a real window on a virtual X display: the player materializing in the window's
// picture, drawn by the window's renderer rather than the offscreen one.
TEST(LooksInAWindow, ThePlayerMaterializesInTheWindow) {
    if (!sdl_testing::haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    Shots shots;
    auto early = shots.dir() / "window-materializing.png", late = shots.dir() / "window-shown.png";
    auto script = shots.scratch.path() / "looks.script";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        // A window that an X server without a window manager shows comes up without the focus,
        // and the game pauses: it goes on first, as a player would make it.
        std::fprintf(f,
                     "frames 2\ncall PauseCanvas/PausePanel/Resume PauseButtonHandler returnToGame\n"
                     "wait 0.95\nscreenshot %s\nwait 2.5\nscreenshot %s\nquit\n",
                     early.c_str(), late.c_str());
        std::fclose(f);
    }
    sdl_testing::Outcome r = sdl_testing::run(
        "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' " +
        std::string(GAME_EXECUTABLE) + " --scene Tutorial --script " + script.string() + " --data-dir " +
        shots.scratch.path().string());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("window: "), std::string::npos) << r.output;

    auto load = [](const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.c_str());
        SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(loaded);
        return s;
    };
    SDL_Surface* a = load(early);
    SDL_Surface* b = load(late);
    ASSERT_NE(a, nullptr) << IMG_GetError();
    ASSERT_NE(b, nullptr) << IMG_GetError();
    // Where the player stands at the level's start: the middle of the picture, above the floor.
    long half = 0, whole = 0;
    for (int y = int(0.66f * float(a->h)); y < int(0.79f * float(a->h)); ++y)
        for (int x = int(0.48f * float(a->w)); x < int(0.52f * float(a->w)); ++x) {
            auto at = [&](SDL_Surface* s) { return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x]; };
            Uint8 r1, g1, b1, r2, g2, b2;
            SDL_GetRGB(at(a), a->format, &r1, &g1, &b1);
            SDL_GetRGB(at(b), b->format, &r2, &g2, &b2);
            half += g1;
            whole += g2;
        }
    // The player is green: there is more of it in the later picture.
    EXPECT_GT(whole, half * 11 / 10) << half << " " << whole;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

}  // namespace
