// --size: the offscreen picture (or a window) of a chosen size, such as a phone held sideways,
// with the game's picture letterboxed inside it.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "SdlFixture.hpp"
#include "support/TestSupport.hpp"

namespace {

using sdl_testing::Outcome;
using sdl_testing::run;

TEST(PictureSize, AnOffscreenRunTakesItsScreenshotsAtTheSizeAskedFor) {
    testing_support::ScratchDir dir;
    auto script = dir.path() / "shot.script";
    auto shot = dir.path() / "phone.png";
    std::ofstream(script) << "wait 0.2\nscreenshot " << shot.string() << "\nquit\n";
    const std::string base = std::string(GAME_EXECUTABLE) + " --offscreen --scene Showcase --script " +
                             script.string() + " --data-dir " + dir.path().string();
    Outcome r = run(base + " --size 800x480");
    ASSERT_EQ(r.code, 0) << r.output;
    SDL_Surface* picture = IMG_Load(shot.string().c_str());
    ASSERT_NE(picture, nullptr) << r.output;
    EXPECT_EQ(picture->w, 800);
    EXPECT_EQ(picture->h, 480);
    SDL_FreeSurface(picture);

    for (const char* bad : {"800", "800x", "0x480", "800x480x2", "big"}) {
        Outcome refused = run(base + " --size " + bad);
        EXPECT_NE(refused.code, 0) << bad;
        EXPECT_NE(refused.output.find("--size"), std::string::npos) << refused.output;
    }
}

}  // namespace
