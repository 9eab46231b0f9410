#include "engine/backend/sdl/WindowManager.hpp"

#include <SDL.h>
#include <SDL_syswm.h>  // on X11 this brings Xlib's declarations (and macros): kept to this file

namespace engine {

bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // Xlib is loaded by SDL already; the one call needed is looked up in it rather than linked.
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return true;
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    auto getAttributes = reinterpret_cast<GetAttributes>(SDL_LoadFunction(xlib, "XGetWindowAttributes"));
    bool runs = true;
    XWindowAttributes root;
    Display* display = info.info.x11.display;
    // The window manager is the one client that redirects what the root's children ask for.
    if (getAttributes && getAttributes(display, DefaultRootWindow(display), &root))
        runs = (root.all_event_masks & SubstructureRedirectMask) != 0;
    SDL_UnloadObject(xlib);
    return runs;
#else
    (void)window;
    return true;
#endif
}

}  // namespace engine
