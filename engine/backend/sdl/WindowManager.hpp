#pragma once
// Whether a window manager looks after the game's window. On a bare X server (a kiosk, a test
// display) there is none: nobody answers a request to go fullscreen, and a window stays where
// and as large as its program puts it.
struct SDL_Window;

namespace engine {

/// False only when the window's display is known to run without a window manager.
bool windowManagerRuns(SDL_Window* window);

}  // namespace engine
