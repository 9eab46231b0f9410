#include "engine/backend/sdl/SdlBackend.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioService.hpp"
#include "engine/backend/sdl/SdlAudioOutput.hpp"
#include "engine/backend/sdl/SdlDisplay.hpp"
#include "engine/backend/sdl/SdlInputTranslator.hpp"
#include "engine/backend/sdl/SdlSceneRenderer.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/storage/Settings.hpp"

namespace engine {

namespace {
constexpr double kDefaultFrame = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;  // a stall (window dragged, breakpoint) is not a leap in time
constexpr double kPacingSlack = 0.001;
constexpr int kHiddenWaitMs = 100;    // as long as the longest frame: game time keeps pace
constexpr int kUnfocusedWaitMs = 50;  // a window in the background is drawn 20 times a second

// The window as the player left it, kept with the stored settings under the engine's own keys
// (the game's own settings never start with "engine.").
constexpr const char* kWindowWidthKey = "engine.window.width";
constexpr const char* kWindowHeightKey = "engine.window.height";
constexpr const char* kFullscreenKey = "engine.window.fullscreen";

std::string titleOf(const ContentLibrary& content) {
    const auto& config = content.gameConfig();
    if (auto it = config.find("title"); it != config.end() && it->is_string()) return it->get<std::string>();
    return content.appName();
}

// The window's icon: the picture game.json names as "icon" (a content path), if any.
void setIcon(SDL_Window* window, const ContentLibrary& content, Log& log) {
    const auto& config = content.gameConfig();
    auto it = config.find("icon");
    if (it == config.end()) return;
    if (!it->is_string()) {
        log.warning("game.json: \"icon\" must be a picture's path; the window keeps the system's icon");
        return;
    }
    std::string file = (content.root() / it->get<std::string>()).string();
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (!icon) {
        log.warning("window icon: cannot read " + file + " (" + IMG_GetError() + ")");
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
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
    Settings& settings = engine.settings();
    if (!d.offscreen && (d.size.x < 1 || d.size.y < 1)) {
        // A size asked for on the command line wins over the one the player left.
        int w = settings.getInt(kWindowWidthKey), h = settings.getInt(kWindowHeightKey);
        if (w > 0 && h > 0) d.size = {float(w), float(h)};
    }
    b->display_ = SdlDisplay::open(d, error);
    if (!b->display_) return nullptr;
    if (!b->display_->offscreen()) {
        engine.log().info("window: " + b->display_->rendererName() + " renderer" +
                          (b->display_->accelerated() ? "" : " (software)") +
                          (b->display_->vsync() ? ", vsync" : ", paced by the clock"));
        setIcon(b->display_->window(), engine.content(), engine.log());
        if (settings.getInt(kFullscreenKey) == 1) b->display_->toggleFullscreen();
    }

    b->drawOnlyForScreenshots_ = options.drawOnlyForScreenshots && b->display_->offscreen();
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
        case Action::ToggleFullscreen:
            display_->toggleFullscreen();
            engine.settings().setInt(kFullscreenKey, display_->fullscreen() ? 1 : 0);
            break;
        case Action::Resized: display_->updateLayout(); rememberWindowSize(engine); break;
        case Action::FocusLost: engine.setWindowFocused(false); break;
        case Action::FocusGained: engine.setWindowFocused(true); break;
        case Action::Hidden: engine.setWindowVisible(false); break;
        case Action::Shown: engine.setWindowVisible(true); break;
        case Action::None: break;
    }
}

void SdlBackend::rememberWindowSize(Engine& engine) {
    // The size while fullscreen is the display's, not one the player chose.
    SDL_Window* window = display_->window();
    if (!window || display_->fullscreen()) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;
    Settings& settings = engine.settings();
    if (settings.getInt(kWindowWidthKey) == w && settings.getInt(kWindowHeightKey) == h) return;
    Settings::Batch batch(settings);  // one write for both
    settings.setInt(kWindowWidthKey, w);
    settings.setInt(kWindowHeightKey, h);
}

void SdlBackend::present(Engine& engine) {
    if (!engine.windowVisible() || drawOnlyForScreenshots_) return;
    draw(engine);
}

void SdlBackend::draw(Engine& engine) {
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
    if (fps <= 0) fps = 60;
    // Without vsync the clock paces the frames; frames the display never shows would be wasted.
    if (!display_->vsync() && display_->refreshRate() > 0) fps = std::min(fps, display_->refreshRate());
    double period = 1.0 / double(fps);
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
    if (drawOnlyForScreenshots_) draw(engine);
    std::string error;
    if (!display_->screenshot(path, error)) {
        engine.log().error("screenshot: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
