#pragma once
// Where the picture goes: a resizable window with an accelerated (or software) renderer, or a
// surface in memory drawn by SDL's software renderer. Either way the game's picture keeps the
// content's reference aspect: in a window it is letterboxed, and the engine's screen is that
// letterboxed rectangle (pixels, origin bottom left).
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace engine {

struct DisplayOptions {
    bool offscreen = false;
    Vec2 referenceSize{1280, 720};
    /// The first size of the window, or the size of the picture in memory; 0 x 0: the reference
    /// size (a window also fits the desktop). The game's picture is letterboxed inside it.
    Vec2 size{0, 0};
    std::string title = "Game";
    bool vsync = true;
};

class SdlDisplay {
public:
    /// Opens the window (or the memory surface). Null with `error` when SDL cannot give one.
    static std::unique_ptr<SdlDisplay> open(const DisplayOptions& options, std::string& error);
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool offscreen() const { return window_ == nullptr; }
    bool accelerated() const { return accelerated_; }
    bool vsync() const { return vsync_; }
    /// The refresh rate of the window's display in Hz; 0 where the system does not tell.
    int refreshRate() const { return refreshRate_; }
    const std::string& rendererName() const { return rendererName_; }

    /// The letterboxed picture inside the drawable area, in drawable pixels.
    const SDL_Rect& viewport() const { return viewport_; }
    /// The engine's screen: the viewport's size.
    Vec2 screenSize() const { return {float(viewport_.w), float(viewport_.h)}; }
    /// The largest rectangle of the reference aspect centred in an output of w x h pixels.
    static SDL_Rect letterbox(int w, int h, Vec2 reference);
    /// Recomputes the letterbox after the window changed size (cheap; also done every frame).
    void updateLayout();

    /// A window point (SDL's mouse coordinates) as a screen point, origin bottom left. Points in
    /// the black bars fall outside 0..screenSize.
    Vec2 windowToScreen(float x, float y) const;
    /// A touch position (0..1 over the window, origin top left) as a screen point.
    Vec2 normalizedToScreen(float x, float y) const;

    /// Starts drawing a frame: the picture's target is selected and cleared. Afterwards every
    /// drawing call is in screen pixels with SDL's origin (top left).
    void beginFrame(SDL_Color clear);
    /// Shows the frame (window) or completes it (memory surface).
    void endFrame();

    /// Writes the last finished picture as a PNG. False with `error` when it cannot.
    bool screenshot(const std::string& path, std::string& error);
    /// The last finished picture as a surface in ARGB8888 (tests read pixels from it).
    SDL_Surface* capture(std::string& error);

    bool fullscreen() const { return fullscreen_; }
    /// Fullscreen on the window's display, or back to the window as it was. Where no window
    /// manager runs, the window itself is made to cover the display.
    void toggleFullscreen();

private:
    SdlDisplay() = default;
    bool openWindow(const DisplayOptions& o, std::string& error);
    bool openOffscreen(const DisplayOptions& o, std::string& error);
    bool ensureTarget();
    /// Places the borderless window over the whole display, or back where it was.
    bool coverDisplay(bool on);

    Vec2 reference_{1280, 720};
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only
    SDL_Renderer* renderer_ = nullptr;
    // In a window the frame is drawn into this texture first, so that a screenshot can read the
    // last picture after it was presented (the back buffer is undefined by then).
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    bool targetsSupported_ = false;
    SDL_Rect viewport_{0, 0, 0, 0};
    int outputW_ = 0, outputH_ = 0;
    bool accelerated_ = false;
    bool vsync_ = false;
    int refreshRate_ = 0;
    bool fullscreen_ = false;
    bool coveringByHand_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};  // where the window was before it covered the display
    bool videoInit_ = false;
    std::string rendererName_;
};

}  // namespace engine
