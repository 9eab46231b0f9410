#pragma once
// What the engine needs from the machine: events in, a picture out, the screen's size, and how
// long a frame took. The headless backend plays scripted input at a fixed frame time; the SDL
// backend opens a window.
#include <memory>

#include "engine/core/Math.hpp"

namespace engine {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    /// Feeds this frame's events into engine.input(); a request to close calls engine.quit().
    virtual void pollEvents(Engine& engine) = 0;
    /// Draws the frame (nothing, for a backend without a picture).
    virtual void present(Engine& engine) {}
    /// A scene has just been switched in, its objects made and enabled: the backend prepares
    /// what they show (pictures read and ready to draw), as part of the load, so that the
    /// scene's first frame takes no longer than the others.
    virtual void sceneLoaded(Engine& engine) {}
    /// Screen size in pixels.
    virtual Vec2 screenSize() const = 0;
    /// Real duration of the frame that is about to run, in seconds.
    virtual double frameDuration() = 0;
    /// Writes the last picture to a PNG file. False when this backend has no picture.
    virtual bool screenshot(Engine& engine, const char* path) { return false; }
};

}  // namespace engine
