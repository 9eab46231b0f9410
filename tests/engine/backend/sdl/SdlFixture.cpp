/*
 * Builds a throwaway engine and offscreen backend for a test, drives it by fixed steps and reads
 * colours back from what it drew. Both constructors end in start, which makes the engine first
 * because the backend is created on it. Tests then write pictures, load a scene, run frames and
 * ask for pixels. The pixel reads share one captured surface, which frames and the destructor
 * release.
 */
#include "SdlFixture.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backend/sdl/SdlDisplay.hpp"
#include "engine/content/ContentLibrary.hpp"

namespace sdl_testing {

SdlFixture::SdlFixture(int width, int height) {
    namespace fs = std::filesystem;
    // The temporary stream closes at the end of this statement, so the settings are fully on disk
    // before start reads the folder.
    std::ofstream(content.path() / "game.json")
        << nlohmann::json{{"title", "Test"}, {"appName", "sdltest"}, {"referenceResolution", {width, height}},
                       {"sortingLayers", {"Background", "Default", "Foreground"}}}
               .dump();
    fs::create_directory_symlink(fs::path(GAME_CONTENT_DIR) / "fonts", content.path() / "fonts");
    fs::create_directories(content.path() / "pictures");
    start(content.path());
}

SdlFixture::SdlFixture(const std::filesystem::path& contentDir) { start(contentDir); }

void SdlFixture::start(const std::filesystem::path& contentDir) {
    engine::EngineOptions o;
    o.contentDir = contentDir;
    o.dataDir = data.path();
    o.systemLanguage = "en";
    o.echoLog = false;
    engine = std::make_unique<engine::Engine>(o);
    engine::SdlBackend::Options bo;
    bo.offscreen = true;
    bo.audio = false;
    std::string error;
    backend = engine::SdlBackend::create(*engine, bo, error);
    // A failed creation is recorded without stopping the constructor, and the engine is left with
    // no backend set.
    if (!backend) ADD_FAILURE() << "no offscreen backend: " << error;
    else engine->setBackend(backend.get());
}

SdlFixture::~SdlFixture() {
    forgetShot();
    // The engine lets go of its raw pointer before the backend it points to is destroyed.
    engine->setBackend(nullptr);
    backend.reset();  // a backend goes before its engine
    engine.reset();
}

void SdlFixture::forgetShot() {
    if (shot_) SDL_FreeSurface(shot_);
    shot_ = nullptr;
}

void SdlFixture::frames(int n) {
    // Dropped even when n is 0. Calling the engine's frame directly skips this, and pixel would go
    // on reading the old capture.
    forgetShot();
    for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
}

void SdlFixture::load(const nlohmann::json& scene) {
    engine->content().addScene("Test", scene);
    ASSERT_TRUE(engine->loadSceneNow("Test"));
}

void SdlFixture::writePicture(const std::string& name, int w, int h, SDL_Color color) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, color.r, color.g, color.b, color.a));
    auto file = content.path() / "pictures" / (name + ".png");
    EXPECT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

SDL_Color SdlFixture::pixel(int x, int y) {
    if (!shot_) {
        std::string error;
        shot_ = backend->display().capture(error);
        if (!shot_) {
            ADD_FAILURE() << error;
            return {};
        }
    }
    SDL_Color c{0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= shot_->w || y >= shot_->h) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is outside the picture";
        return c;
    }
    // The pitch counts bytes and a pixel is read as 4, so with a pitch of 1280 the pixel (10, 2)
    // is at index 2 * 320 + 10 = 650.
    Uint32 v = static_cast<const Uint32*>(shot_->pixels)[y * (shot_->pitch / 4) + x];
    SDL_GetRGBA(v, shot_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

bool near(SDL_Color a, SDL_Color b, int tolerance) {
    // The channels widen to int before subtracting, so 250 against 255 gives -5 and then 5, with
    // no wrapping. Alpha is not compared.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(SDL_Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace sdl_testing
