// What the window does beyond showing frames: it rests while it is off the screen, and F11 fills
// the display and gives the window back, on a bare X server too, and the next start opens it as it
// was left.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "SdlFixture.hpp"
#include "engine/backend/sdl/SdlDisplay.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/content/ContentLibrary.hpp"

#include <SDL_syswm.h>  // last: on X11 it brings Xlib's macros

namespace {

using nlohmann::json;
using sdl_testing::describe;
using sdl_testing::near;
using sdl_testing::SdlFixture;

void push(Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

struct Timed {
    double wall = 0, cpu = 0;
};

/// Runs frames and measures the real time they took and the processor time they used.
Timed timedFrames(SdlFixture& game, int n) {
    auto wallStart = std::chrono::steady_clock::now();
    std::clock_t cpuStart = std::clock();
    game.frames(n);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
            double(std::clock() - cpuStart) / CLOCKS_PER_SEC};
}

TEST(SdlHiddenWindow, IsNotDrawnAndSleepsUntilItIsBackAndOutOfFocusItIsDrawnSlowly) {
    SdlFixture game;
    game.load({{"objects", {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
                             {"components", {{{"type", "Camera"}, {"backgroundColor", {1, 0, 0, 1}}}}}}}}});
    auto& camera = *game->find("Main Camera")->getComponent<engine::Camera>();
    game.frames(2);
    ASSERT_TRUE(near(game.pixel(10, 10), {255, 0, 0, 255})) << describe(game.pixel(10, 10));

    push(SDL_WINDOWEVENT_MINIMIZED);
    game.frames(1);
    ASSERT_FALSE(game->windowVisible());
    camera.backgroundColor = {0, 0, 1, 1};
    const int frames = 5;
    Timed hidden = timedFrames(game, frames);
    // Nothing new on the picture, and each frame waited for events instead of running at once.
    EXPECT_TRUE(near(game.pixel(10, 10), {255, 0, 0, 255})) << describe(game.pixel(10, 10));
    EXPECT_GE(hidden.wall, frames * 0.09);
    EXPECT_LT(hidden.cpu, hidden.wall / 2) << "the hidden frames kept the processor busy";

    // Back on the screen, still behind another window: drawn, at a slower pace.
    push(SDL_WINDOWEVENT_RESTORED);
    game.frames(1);
    EXPECT_TRUE(game->windowVisible());
    EXPECT_FALSE(game->windowFocused());
    EXPECT_TRUE(near(game.pixel(10, 10), {0, 0, 255, 255})) << describe(game.pixel(10, 10));
    Timed behind = timedFrames(game, frames);
    EXPECT_GE(behind.wall, frames * 0.045);
}

/// The X display's own picture, read back from the server: what is really on the screen.
class XScreen {
public:
    explicit XScreen(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
        display_ = info.info.x11.display;
        xlib_ = SDL_LoadObject("libX11.so.6");
        if (xlib_) getImage_ = reinterpret_cast<GetImage>(SDL_LoadFunction(xlib_, "XGetImage"));
    }
    ~XScreen() {
        if (xlib_) SDL_UnloadObject(xlib_);
    }
    bool ready() const { return display_ && getImage_; }
    SDL_Color at(int x, int y) const {
        XImage* image = getImage_(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return {0, 0, 0, 0};
        unsigned long v = image->f.get_pixel(image, 0, 0);
        auto channel = [&](unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) mask >>= 1, ++shift;
            return Uint8((v >> shift) & 0xff);
        };
        SDL_Color c{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask), 255};
        image->f.destroy_image(image);
        return c;
    }

private:
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    Display* display_ = nullptr;
    void* xlib_ = nullptr;
    GetImage getImage_ = nullptr;
};

void pressF11() {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
}

// The part that runs on the bare X server (see the test below).
void fullscreenAndBackOnABareXServer() {
    testing_support::ScratchDir content, data;
    std::ofstream(content.path() / "game.json")
        << json{{"title", "F11"}, {"appName", "sdltest"}, {"referenceResolution", {320, 180}}}.dump();
    engine::EngineOptions o;
    o.contentDir = content.path();
    o.dataDir = data.path();
    o.echoLog = false;
    engine::Engine game(o);
    engine::SdlBackend::Options bo;
    bo.audio = false;
    bo.vsync = false;
    std::string error;
    auto backend = engine::SdlBackend::create(game, bo, error);
    ASSERT_TRUE(backend) << error;
    game.setBackend(backend.get());
    // A green picture with a magenta mark in its top right corner.
    game.content().addScene("F11", {{"objects",
        {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
          {"components", {{{"type", "Camera"}, {"backgroundColor", {0, 0.8, 0, 1}}}}}},
         {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}},
          {"children", {{{"name", "Mark"}, {"components", {{{"type", "Image"}, {"anchorMin", {1, 1}}, {"anchorMax", {1, 1}},
                                                           {"anchoredPosition", {-10, -10}}, {"sizeDelta", {20, 20}},
                                                           {"color", {1, 0, 1, 1}}}}}}}}}}}});
    ASSERT_TRUE(game.loadSceneNow("F11"));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) game.frame(1.0 / 60.0);
    };
    frames(5);
    SDL_Window* window = backend->display().window();
    XScreen screen(window);
    ASSERT_TRUE(screen.ready()) << "no X display to read back";
    const SDL_Color green{0, 204, 0, 255}, magenta{255, 0, 255, 255};
    SDL_Rect windowed;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    ASSERT_EQ(windowed.w, 320);
    auto inWindow = [&](int x, int y) { return screen.at(windowed.x + x, windowed.y + y); };
    ASSERT_TRUE(near(inWindow(160, 90), green)) << describe(inWindow(160, 90));
    ASSERT_TRUE(near(inWindow(314, 6), magenta)) << describe(inWindow(314, 6));

    // The 1280 x 1024 display: the picture at 1280 x 720, letterboxed from y 152 to 872.
    pressF11();
    frames(10);
    EXPECT_TRUE(backend->display().fullscreen());
    EXPECT_TRUE(near(screen.at(640, 512), green)) << describe(screen.at(640, 512));
    EXPECT_TRUE(near(screen.at(1280 - 20, 152 + 20), magenta)) << describe(screen.at(1260, 172));
    EXPECT_TRUE(near(screen.at(640, 60), {0, 0, 0, 255})) << describe(screen.at(640, 60));
    EXPECT_TRUE(near(screen.at(640, 1024 - 60), {0, 0, 0, 255})) << describe(screen.at(640, 964));
    EXPECT_EQ(game.screenSize(), (engine::Vec2{1280, 720}));

    // And back: the window where it was, as large as it was, showing the whole picture.
    pressF11();
    frames(10);
    EXPECT_FALSE(backend->display().fullscreen());
    SDL_Rect back;
    SDL_GetWindowPosition(window, &back.x, &back.y);
    SDL_GetWindowSize(window, &back.w, &back.h);
    EXPECT_EQ(back.x, windowed.x);
    EXPECT_EQ(back.y, windowed.y);
    EXPECT_EQ(back.w, windowed.w);
    EXPECT_EQ(back.h, windowed.h);
    EXPECT_TRUE(near(inWindow(160, 90), green)) << describe(inWindow(160, 90));
    EXPECT_TRUE(near(inWindow(314, 6), magenta)) << describe(inWindow(314, 6));
    EXPECT_EQ(game.screenSize(), (engine::Vec2{320, 180}));
    game.setBackend(nullptr);
}

// The part that runs on the bare X server: two starts on one data folder.
void windowRememberedOnABareXServer() {
    testing_support::ScratchDir content, data;
    std::ofstream(content.path() / "game.json")
        << json{{"title", "Remembered"}, {"appName", "sdltest"}, {"referenceResolution", {320, 180}}}.dump();
    auto start = [&](auto&& during) {
        engine::EngineOptions o;
        o.contentDir = content.path();
        o.dataDir = data.path();
        o.echoLog = false;
        engine::Engine game(o);
        engine::SdlBackend::Options bo;
        bo.audio = false;
        bo.vsync = false;
        std::string error;
        auto backend = engine::SdlBackend::create(game, bo, error);
        ASSERT_TRUE(backend) << error;
        game.setBackend(backend.get());
        game.content().addScene("Empty", {{"objects", json::array()}});
        ASSERT_TRUE(game.loadSceneNow("Empty"));
        during(game, backend->display());
        game.setBackend(nullptr);
    };
    auto frames = [](engine::Engine& game, int n) {
        for (int i = 0; i < n; ++i) game.frame(1.0 / 60.0);
    };
    auto size = [](SDL_Window* w) {
        int x = 0, y = 0;
        SDL_GetWindowSize(w, &x, &y);
        return std::pair{x, y};
    };

    start([&](engine::Engine& game, engine::SdlDisplay& display) {
        EXPECT_STREQ(SDL_GetWindowTitle(display.window()), "Remembered");
        EXPECT_EQ(size(display.window()), (std::pair{320, 180}));
        EXPECT_FALSE(game.settings().hasKey("engine.window.fullscreen"));
        SDL_SetWindowSize(display.window(), 480, 300);  // as the player drags its corner
        frames(game, 10);
        EXPECT_EQ(game.settings().getInt("engine.window.width"), 480);
        EXPECT_EQ(game.settings().getInt("engine.window.height"), 300);
        pressF11();
        frames(game, 10);
        ASSERT_TRUE(display.fullscreen());
        // Filling the display changed the window's size, which is not the player's choice.
        EXPECT_EQ(game.settings().getInt("engine.window.width"), 480);
        EXPECT_EQ(game.settings().getInt("engine.window.fullscreen"), 1);
    });
    start([&](engine::Engine& game, engine::SdlDisplay& display) {
        frames(game, 5);
        EXPECT_TRUE(display.fullscreen());
        EXPECT_EQ(size(display.window()), (std::pair{1280, 1024}));
        pressF11();
        frames(game, 10);
        EXPECT_FALSE(display.fullscreen());
        EXPECT_EQ(size(display.window()), (std::pair{480, 300}));
        EXPECT_EQ(game.settings().getInt("engine.window.fullscreen", -1), 0);
    });
    start([&](engine::Engine& game, engine::SdlDisplay& display) {
        frames(game, 2);
        EXPECT_FALSE(display.fullscreen());
        EXPECT_EQ(size(display.window()), (std::pair{480, 300}));
    });
}

// Runs `test` of this file on a bare X server of 1280 x 1024: an X server and nothing else, no
// window manager. The display's own libraries keep a little memory to the end, so leaks are not
// counted in that run. An X server resets itself when its last client leaves, and a start that
// connects during the reset finds no display (on a busy machine the reset takes long enough):
// `-noreset` keeps it up between the starts of one test, as a desktop's server stays up between
// two runs of the game.
void onABareXServer(const std::string& test) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    auto r = sdl_testing::run("GAME_TEST_ON_BARE_X=1 ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s "
                              "'-screen 0 1280x1024x24 -noreset' " + self + " --gtest_filter=" + test);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

TEST(SdlWindow, SizeAndFullscreenAreRememberedForTheNextStart) {
    if (std::getenv("GAME_TEST_ON_BARE_X")) {
        windowRememberedOnABareXServer();
        return;
    }
    if (!sdl_testing::haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    onABareXServer("SdlWindow.SizeAndFullscreenAreRememberedForTheNextStart");
}

TEST(SdlWindow, F11WithoutAWindowManagerFillsTheDisplayAndGivesTheWindowBack) {
    if (std::getenv("GAME_TEST_ON_BARE_X")) {
        fullscreenAndBackOnABareXServer();
        return;
    }
    if (!sdl_testing::haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    onABareXServer("SdlWindow.F11WithoutAWindowManagerFillsTheDisplayAndGivesTheWindowBack");
}

}  // namespace
