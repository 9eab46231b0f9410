#pragma once
// An engine with an offscreen SDL backend on a scratch content folder (the shipped fonts, small
// generated pictures), for tests that look at the picture or push SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/core/Engine.hpp"
#include "support/TestSupport.hpp"

namespace sdl_testing {

struct SdlFixture {
    explicit SdlFixture(int width = 320, int height = 180);
    /// The same on a content folder as it is (the shipped content), at its reference size.
    explicit SdlFixture(const std::filesystem::path& contentDir);
    ~SdlFixture();

    testing_support::ScratchDir content;
    testing_support::ScratchDir data;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::SdlBackend> backend;

    engine::Engine* operator->() { return engine.get(); }
    void frames(int n = 1);
    /// Loads a scene made in code and switches to it now.
    void load(const nlohmann::json& scene);
    /// Writes content/pictures/NAME.png: a w x h picture of one colour.
    void writePicture(const std::string& name, int w, int h, SDL_Color color);
    /// The colour of the last picture at a screen pixel (SDL's origin, top left).
    SDL_Color pixel(int x, int y);

private:
    SDL_Surface* shot_ = nullptr;  // the picture read back, until the next frame
    void forgetShot();
    void start(const std::filesystem::path& contentDir);
};

/// Runs `checks` on the first frame, where pictures are stretched as they are drawn, and again
/// two frames later, when the software renderer draws them from copies made at their size.
template <class F> void bothWays(SdlFixture& game, F&& checks) {
    game.frames(1);
    {
        SCOPED_TRACE("first frame");
        checks();
    }
    game.frames(2);
    {
        SCOPED_TRACE("later frames");
        checks();
    }
}

using testing_support::Outcome;
inline Outcome run(const std::string& command) { return testing_support::runCommand(command); }
bool haveXvfb();

/// True when two colours differ by at most `tolerance` in every channel.
bool near(SDL_Color a, SDL_Color b, int tolerance = 12);
std::string describe(SDL_Color c);

}  // namespace sdl_testing
