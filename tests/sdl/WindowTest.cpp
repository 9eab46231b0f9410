// What the window does beyond showing frames: it rests while it is off the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "SdlFixture.hpp"
#include "engine/camera/Camera.hpp"

namespace {

using nlohmann::json;
using sdl_testing::describe;
using sdl_testing::near;
using sdl_testing::SdlFixture;

// Only queues the event: the engine learns of it when a later frame reads SDL's queue, so callers
// run a frame before checking. SDL_PushEvent gives 1 on success, and a failed assertion here ends
// this helper, not the test that called it.
void push(Uint8 windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(SdlHiddenWindow, IsNotDrawnAndSleepsUntilItIsBack) {
    SdlFixture game;
    game.load({{"objects", {{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
                             {"components", {{{"type", "Camera"}, {"backgroundColor", {1, 0, 0, 1}}}}}}}}});
    game.frames(2);
    ASSERT_TRUE(near(game.pixel(10, 10), {255, 0, 0, 255})) << describe(game.pixel(10, 10));

    push(SDL_WINDOWEVENT_MINIMIZED);
    game.frames(1);
    ASSERT_FALSE(game->windowVisible());
    // The colour turns from red to blue while the window is hidden, so a red pixel afterwards
    // shows the picture was left alone, and a blue one after the restore shows that drawing
    // resumed.
    game->find("Main Camera")->getComponent<engine::Camera>()->backgroundColor = {0, 0, 1, 1};
    const int hiddenFrames = 5;
    auto wallStart = std::chrono::steady_clock::now();
    std::clock_t cpuStart = std::clock();
    game.frames(hiddenFrames);
    double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Nothing new on the picture, and each frame waited for events instead of running at once.
    EXPECT_TRUE(near(game.pixel(10, 10), {255, 0, 0, 255})) << describe(game.pixel(10, 10));
    // Five frames of at least 0.09 s make 0.45 s of wall time; std::clock counts processor time,
    // which sleeping does not use up.
    EXPECT_GE(wall, hiddenFrames * 0.09);
    EXPECT_LT(cpu, wall / 2) << "the hidden frames kept the processor busy";

    push(SDL_WINDOWEVENT_RESTORED);
    game.frames(1);
    EXPECT_TRUE(game->windowVisible());
    EXPECT_TRUE(near(game.pixel(10, 10), {0, 0, 255, 255})) << describe(game.pixel(10, 10));
}

}  // namespace
