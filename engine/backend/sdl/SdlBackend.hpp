#pragma once
// The desktop backend: a window (or an offscreen picture), mouse, touch and keys, and sound.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Backend.hpp"

union SDL_Event;

namespace engine {

class Engine;
class SdlDisplay;
class SdlInputTranslator;
class SdlSceneRenderer;
class SdlAudioOutput;

class SdlBackend : public Backend {
public:
    struct Options {
        /// Draw into memory with the software renderer; no display needed, no sound.
        bool offscreen = false;
        /// Open the sound device (a machine without one plays silently).
        bool audio = true;
        bool vsync = true;
        /// The window's first size (or the offscreen picture's); 0 x 0: the content's reference size.
        Vec2 size{0, 0};
        /// Offscreen only: no frame is drawn until a screenshot asks for one, which then shows
        /// the frame as it stands (a long scripted run that wants a few pictures).
        bool drawOnlyForScreenshots = false;
    };

    /// A backend for `engine`'s content (title, reference size). Null with `error` when SDL
    /// cannot give a window or a renderer. The backend must go before its engine does.
    static std::unique_ptr<SdlBackend> create(Engine& engine, const Options& options, std::string& error);
    ~SdlBackend() override;

    /// While the window is off the screen, first waits up to a tenth of a second for an event
    /// instead of running the frame at once: a minimised game sleeps. Without the focus it waits
    /// up to a twentieth.
    void pollEvents(Engine& engine) override;
    /// The window's size and fullscreen are stored in the settings as they change, and the next
    /// window opens as it was left (a size given in `Options` wins). Without vsync, frames are
    /// paced by the clock to the game's rate, and never faster than the display refreshes.
    /// Nothing is drawn while the window is off the screen.
    void present(Engine& engine) override;
    /// Prepares the pictures of the scene that has just loaded.
    void sceneLoaded(Engine& engine) override;
    Vec2 screenSize() const override;
    /// Measured real duration of the last frame (capped at 0.1 s), after waiting out the rest of
    /// the frame when it came in faster than the target rate (60 fps unless the game sets one).
    /// Offscreen: exactly 1/60 s, so that every run is the same.
    double frameDuration() override;
    bool screenshot(Engine& engine, const char* path) override;

    SdlDisplay& display() const { return *display_; }
    SdlSceneRenderer& renderer() const { return *renderer_; }
    /// The sound output; null when none was asked for or the machine has no sound device.
    SdlAudioOutput* audio() const { return audio_.get(); }

private:
    explicit SdlBackend(Engine& engine);
    void handle(Engine& engine, const SDL_Event& event);
    /// Stores the window's size (not while it fills the display) for the next start.
    void rememberWindowSize(Engine& engine);

    Engine& engine_;
    bool eventsInit_ = false;
    std::unique_ptr<SdlDisplay> display_;
    std::unique_ptr<SdlInputTranslator> input_;
    std::unique_ptr<SdlSceneRenderer> renderer_;
    std::unique_ptr<SdlAudioOutput> audio_;
    std::uint64_t lastFrame_ = 0;
    bool drawOnlyForScreenshots_ = false;
    void draw(Engine& engine);
};

}  // namespace engine
