#pragma once
// Turns SDL's events into the engine's input. The left mouse button, or the first finger on a
// touch screen, is the primary pointer; SDL's copies of one kind as the other (mouse events made
// from touches, touch events made from the mouse) are dropped so that no press counts twice.
#include <SDL.h>

#include "engine/core/Input.hpp"

namespace engine {

class SdlDisplay;

class SdlInputTranslator {
public:
    /// What an event asks of the window rather than of the game, or tells about it.
    enum class Action { None, Quit, ToggleFullscreen, Resized, FocusLost, FocusGained, Hidden, Shown };

    explicit SdlInputTranslator(const SdlDisplay& display) : display_(display) {}

    /// Feeds one event into `input`.
    Action handle(const SDL_Event& event, Input& input);
    /// Forgets every press (the window lost focus, the app went to the background).
    void releaseAll(Input& input);

    /// The engine's key for a physical key (Key::Other for the ones the game does not name).
    static Key keyOf(SDL_Scancode code);

private:
    Action handleKey(const SDL_KeyboardEvent& e, bool down, Input& input);
    Action handleWindow(const SDL_WindowEvent& e, Input& input);

    const SdlDisplay& display_;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace engine
