#include "engine/backend/sdl/SdlBackend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioService.hpp"
#include "engine/backend/sdl/SdlAudioOutput.hpp"
#include "engine/backend/sdl/SdlDisplay.hpp"
#include "engine/backend/sdl/SdlInputTranslator.hpp"
#include "engine/backend/sdl/SdlSceneRenderer.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"

namespace engine {

namespace {
constexpr double kDefaultFrame = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;  // a stall (window dragged, breakpoint) is not a leap in time
constexpr double kPacingSlack = 0.001;
constexpr int kHiddenWaitMs = 100;    // as long as the longest frame: game time keeps pace
constexpr int kUnfocusedWaitMs = 50;  // a window in the background is drawn 20 times a second

std::string titleOf(const ContentLibrary& content) {
    const auto& config = content.gameConfig();
    if (auto it = config.find("title"); it != config.end() && it->is_string()) return it->get<std::string>();
    return content.appName();
}
}  // namespace

SdlBackend::SdlBackend(Engine& engine) : engine_(engine) {}

std::unique_ptr<SdlBackend> SdlBackend::create(Engine& engine, const Options& options, std::string& error) {
    std::unique_ptr<SdlBackend> b(new SdlBackend(engine));
    // Events work without any display: tests push them, and Ctrl+C arrives as a quit.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL events: ") + SDL_GetError();
        return nullptr;
    }
    b->eventsInit_ = true;

    DisplayOptions d;
    d.offscreen = options.offscreen;
    d.referenceSize = engine.content().referenceResolution();
    d.title = titleOf(engine.content());
    d.vsync = options.vsync;
    d.size = options.size;
    b->display_ = SdlDisplay::open(d, error);
    if (!b->display_) return nullptr;
    if (!b->display_->offscreen())
        engine.log().info("window: " + b->display_->rendererName() + " renderer" +
                          (b->display_->accelerated() ? "" : " (software)") + (b->display_->vsync() ? ", vsync" : ""));

    b->input_ = std::make_unique<SdlInputTranslator>(*b->display_);
    b->renderer_ = std::make_unique<SdlSceneRenderer>(b->display_->renderer(), engine);
    if (options.audio) {
        b->audio_ = SdlAudioOutput::open(engine.log());
        if (b->audio_) engine.service<AudioService>().setOutput(b->audio_.get());
    }
    return b;
}

SdlBackend::~SdlBackend() {
    if (audio_) {
        if (auto* service = engine_.findService<AudioService>(); service && service->output() == audio_.get())
            service->setOutput(nullptr);
        audio_.reset();
    }
    renderer_.reset();  // textures go before their renderer
    display_.reset();
    if (eventsInit_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    // With no part of SDL left in use, let it release what it set up on the side (D-Bus and the
    // like), so that a clean exit leaves nothing behind.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlBackend::pollEvents(Engine& engine) {
    SDL_Event e;
    // Off the screen there is nothing to draw and nobody to answer: sleep until something
    // happens, waking now and then so that the game's clocks (and its music) go on. Behind
    // another window the picture is still seen, but nobody needs it at full rate.
    int wait = !engine.windowVisible() ? kHiddenWaitMs : !engine.windowFocused() ? kUnfocusedWaitMs : 0;
    if (wait > 0 && SDL_WaitEventTimeout(&e, wait)) handle(engine, e);
    while (SDL_PollEvent(&e)) handle(engine, e);
}

void SdlBackend::handle(Engine& engine, const SDL_Event& e) {
    using Action = SdlInputTranslator::Action;
    switch (input_->handle(e, engine.input())) {
        case Action::Quit: engine.quit(); break;
        case Action::ToggleFullscreen: display_->toggleFullscreen(); break;
        case Action::Resized: display_->updateLayout(); break;
        case Action::FocusLost: engine.setWindowFocused(false); break;
        case Action::FocusGained: engine.setWindowFocused(true); break;
        case Action::Hidden: engine.setWindowVisible(false); break;
        case Action::Shown: engine.setWindowVisible(true); break;
        case Action::None: break;
    }
}

void SdlBackend::present(Engine& engine) {
    if (!engine.windowVisible()) return;
    display_->beginFrame(renderer_->clearColor(engine));
    renderer_->draw(engine, display_->screenSize());
    display_->endFrame();
    renderer_->endFrame();
}

void SdlBackend::sceneLoaded(Engine& engine) { renderer_->prepare(engine); }

Vec2 SdlBackend::screenSize() const { return display_->screenSize(); }

double SdlBackend::frameDuration() {
    if (display_->offscreen()) return kDefaultFrame;  // a picture in memory: every run the same
    const double freq = double(SDL_GetPerformanceFrequency());
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (lastFrame_ == 0) {
        lastFrame_ = now;
        return kDefaultFrame;
    }
    int fps = engine_.time().targetFrameRate();
    double period = 1.0 / double(fps > 0 ? fps : 60);
    double elapsed = double(now - lastFrame_) / freq;
    // A frame that vsync already held for about the period is left alone; a faster display (or
    // none that waits at all, like a virtual one) is held back to the game's rate.
    if (elapsed < period - kPacingSlack) {
        double rest = period - elapsed;
        if (rest > 0.002) SDL_Delay(Uint32((rest - 0.001) * 1000.0));
        // The last millisecond is waited out exactly: SDL_Delay is coarse.
        while (double(SDL_GetPerformanceCounter() - lastFrame_) / freq < period) {
        }
        now = SDL_GetPerformanceCounter();
        elapsed = double(now - lastFrame_) / freq;
    }
    lastFrame_ = now;
    return std::min(elapsed, kLongestFrame);
}

bool SdlBackend::screenshot(Engine& engine, const char* path) {
    std::string error;
    if (!display_->screenshot(path, error)) {
        engine.log().error("screenshot: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
