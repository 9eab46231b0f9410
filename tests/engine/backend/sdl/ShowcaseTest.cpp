// The real executable playing the showcase: in a real window on a virtual X display, where its
// screenshots show what the window shows, and offscreen, where the same script gives the same
// picture every time.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SdlFixture.hpp"
#include "support/TestSupport.hpp"

namespace {

using sdl_testing::haveXvfb;
using sdl_testing::Outcome;
using sdl_testing::run;

struct Shot {
    SDL_Surface* s = nullptr;
    explicit Shot(const std::filesystem::path& file) {
        if (SDL_Surface* loaded = IMG_Load(file.string().c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() {
        if (s) SDL_FreeSurface(s);
    }
    /// The colour at a point of the picture given in 0..1 from its top left.
    SDL_Color at(float fx, float fy) const {
        int x = std::min(s->w - 1, int(fx * float(s->w))), y = std::min(s->h - 1, int(fy * float(s->h)));
        Uint32 v = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

std::string show(SDL_Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(SdlWindow, TheShowcaseOpensInAWindowAndItsScreenshotsShowIt) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    testing_support::ScratchDir dir;
    auto before = dir.path() / "before.png", after = dir.path() / "after.png";
    std::ofstream(dir.path() / "shot.script") << "wait 0.5\n"
                                                 "screenshot " << before.string() << "\n"
                                                 "call Canvas/Panel/Start Button click\n"
                                                 "frames 2\n"
                                                 "screenshot " << after.string() << "\n"
                                                 "quit\n";
    // The display's own libraries (GL drivers, D-Bus) keep a little memory to the end of the
    // process; that is theirs, not the game's, so leaks are not counted in this child.
    Outcome r = run("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' " +
                    std::string(GAME_EXECUTABLE) + " --scene Showcase --script " +
                    (dir.path() / "shot.script").string() + " --data-dir " + dir.path().string());
    ASSERT_EQ(r.code, 0) << r.output;
    // A real window, not the headless fallback.
    EXPECT_NE(r.output.find("window: "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("running headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("screenshot written: " + before.string()), std::string::npos) << r.output;

    Shot a(before), b(after);
    ASSERT_NE(a.s, nullptr) << IMG_GetError();
    ASSERT_NE(b.s, nullptr) << IMG_GetError();
    // The window's picture keeps the content's 16:9.
    EXPECT_NEAR(float(a.s->w) / float(a.s->h), 16.0f / 9.0f, 0.01f) << a.s->w << "x" << a.s->h;

    // The red box "Caixa" on the tile map's ground (above its label), lit by the scene's warm light.
    SDL_Color box = a.at(0.1288f, 0.70f);
    EXPECT_TRUE(box.r > 150 && box.g < 90 && box.b < 80) << show(box);
    // The camera's background in the top left corner.
    SDL_Color corner = a.at(0.005f, 0.005f);
    EXPECT_TRUE(corner.r < 40 && corner.g < 50 && corner.b < 60) << show(corner);
    // The title's letters: bright pixels along the top band.
    int bright = 0;
    for (float fx = 0.2f; fx < 0.8f; fx += 0.002f)
        for (float fy = 0.03f; fy < 0.09f; fy += 0.004f) {
            SDL_Color c = a.at(fx, fy);
            bright += c.r > 200 && c.g > 200 && c.b > 190;
        }
    EXPECT_GT(bright, 100);

    // "Começar", blue, and after its click in its selected yellow.
    SDL_Color normal = a.at(0.7297f, 0.704f), selected = b.at(0.7297f, 0.704f);
    EXPECT_TRUE(normal.b > 180 && normal.r < 90) << show(normal);
    EXPECT_TRUE(selected.r > 200 && selected.g > 160 && selected.b < 120) << show(selected);
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SdlOffscreen, TheSameScriptGivesTheSamePicture) {
    testing_support::ScratchDir dir;
    std::string pictures[2];
    for (int i = 0; i < 2; ++i) {
        auto shot = dir.path() / ("run" + std::to_string(i) + ".png");
        auto script = dir.path() / "shot.script";
        std::ofstream(script) << "wait 0.75\nscreenshot " << shot.string() << "\nquit\n";
        Outcome r = run(std::string(GAME_EXECUTABLE) + " --offscreen --scene Showcase --script " + script.string() +
                        " --data-dir " + dir.path().string());
        ASSERT_EQ(r.code, 0) << r.output;
        pictures[i] = bytesOf(shot);
        ASSERT_GT(pictures[i].size(), 1000u) << r.output;
    }
    // Sparks, glitches and all: a fixed frame time and seeded randomness.
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

}  // namespace
