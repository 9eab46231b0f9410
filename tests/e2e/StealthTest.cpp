// The Tutorial's guards as shipped, played by the executable with taps (scripts/tutorial_stealth
// .script): the Sentinel passed unseen by hiding, then, not hiding, noticed, followed, the player
// shot down and back at the last spawn point with full life. Headless, and in a real window on a
// virtual X display, where the pictures show the warning sign when the Sentinel notices.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/Runner.hpp"
#include "engine/backend/sdl/SdlFixture.hpp"
#include "support/TestSupport.hpp"

namespace {

const std::string kScript = std::string(GAME_FIXTURE_DIR) + "/../e2e/scripts/tutorial_stealth.script";

TEST(Stealth, TheSentinelIsPassedHiddenAndShootsDownAPlayerWhoDoesNotHide) {
    // At 60 frames a second, and at the 10 of a slow machine (a window's longest frame), where
    // the walk, the camera, the guard's round and the shots take their steps ten times as long.
    for (double frame : {1.0 / 60.0, 0.1}) {
        SCOPED_TRACE("frame of " + std::to_string(frame) + " s");
        testing_support::ScratchDir dir;
        host::RunOptions o;
        o.contentDir = GAME_CONTENT_DIR;
        o.dataDir = dir.path();
        o.scene = "Tutorial";
        o.language = "pt";
        o.scriptFile = kScript;
        o.headless = true;
        o.frameSeconds = frame;
        o.echoLog = false;
        EXPECT_EQ(host::runGame(o), 0);
    }
}

/// Pixels of the warning sign's amber in the picture.
int amberPixels(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            SDL_Color c;
            SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &c.r, &c.g, &c.b, &c.a);
            n += c.r > 225 && c.g > 170 && c.g < 225 && c.b < 100;
        }
    SDL_FreeSurface(s);
    return n;
}

TEST(StealthWindow, TheSamePlayInAWindowShowsTheWarningOnlyWhenTheSentinelNotices) {
    if (!sdl_testing::haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::ScratchDir dir;
    // The script, with a screenshot where it marks one. A window on a virtual display without a
    // window manager never has the focus, so the game starts paused: back to the game first, as
    // a player would.
    std::ifstream in(kScript);
    std::ostringstream script;
    script << "wait 0.2\ncall PauseCanvas/PausePanel/Resume PauseButtonHandler returnToGame\n";
    for (std::string line; std::getline(in, line);) {
        const std::string mark = "# screenshot: ";
        if (line.rfind(mark, 0) == 0) line = "screenshot " + (dir.path() / (line.substr(mark.size()) + ".png")).string();
        script << line << "\n";
    }
    std::ofstream(dir.path() / "stealth.script") << script.str();
    // The display's own libraries keep a little memory to the end of the process: not counted.
    auto r = sdl_testing::run("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' " +
                              std::string(GAME_EXECUTABLE) + " --scene Tutorial --lang pt --script " +
                              (dir.path() / "stealth.script").string() + " --data-dir " + dir.path().string());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("window: "), std::string::npos) << r.output;
    for (const char* shot : {"hidden", "noticed", "hit"})
        EXPECT_NE(r.output.find("screenshot written: " + (dir.path() / (std::string(shot) + ".png")).string()),
                  std::string::npos)
            << shot;
    int hidden = amberPixels(dir.path() / "hidden.png"), noticed = amberPixels(dir.path() / "noticed.png");
    ASSERT_GE(hidden, 0) << IMG_GetError();
    // The sign above the Sentinel, and the "!" of its noticing look.
    EXPECT_GT(noticed, hidden + 150) << "amber pixels: " << hidden << " while hidden, " << noticed << " when noticed";
}

}  // namespace
