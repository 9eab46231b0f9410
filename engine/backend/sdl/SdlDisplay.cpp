/*
 * Opens a window or a picture in memory and frames each drawing between beginFrame() and
 * endFrame(). In a window whose renderer supports it, the scene goes into a texture of the
 * viewport's size, which endFrame() copies between black bars and capture() reads back; otherwise
 * it is drawn straight into the window. Offscreen, a software renderer draws into a surface, and a
 * null window_ is what tells this mode apart. updateLayout() keeps the output size and viewport on
 * which the target and the pointer conversions depend.
 */
#include "engine/backend/sdl/SdlDisplay.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/WindowManager.hpp"

namespace engine {

namespace {
// The smallest window that still shows a readable picture.
constexpr int kMinWindowW = 320, kMinWindowH = 180;
// A first window never covers more than this share of the desktop.
constexpr float kMaxDesktopShare = 0.85f;
}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::open(const DisplayOptions& options, std::string& error) {
    // Pictures drawn larger or smaller than they are come out smooth (tile maps ask for sharp).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL reads the scaling hint when a texture is created, so it has to be set before there is a
    // renderer to create one.
    std::unique_ptr<SdlDisplay> d(new SdlDisplay());
    // At least 1 each way: the window's fit and the letterbox divide by these, and the offscreen
    // surface may take its size from them.
    d->reference_ = {std::max(1.0f, options.referenceSize.x), std::max(1.0f, options.referenceSize.y)};
    bool ok = options.offscreen ? d->openOffscreen(options, error) : d->openWindow(options, error);
    // The helpers may stop halfway; the destructor checks each handle and frees just what was
    // made.
    if (!ok) return nullptr;
    SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
    d->updateLayout();
    return d;
}

// Dependents go first: the texture belongs to the renderer, and the renderer draws into the window
// or the surface. The video subsystem goes last.
SdlDisplay::~SdlDisplay() {
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::openWindow(const DisplayOptions& o, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    videoInit_ = true;
    // The phone's back key arrives as a key (the game's "back") instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

    int w = int(reference_.x), h = int(reference_.y);
    SDL_DisplayMode desktop;
    if (o.size.x > 0 && o.size.y > 0) {
        w = std::max(kMinWindowW, int(o.size.x));
        h = std::max(kMinWindowH, int(o.size.y));
    } else if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        // One factor for both sides keeps the proportions, and the 1 stops a small reference from
        // being enlarged. A 1920 x 1080 reference on a desktop of that size gets 0.85, so 1632 x
        // 918.
        float fit = std::min({1.0f, kMaxDesktopShare * float(desktop.w) / float(w),
                              kMaxDesktopShare * float(desktop.h) / float(h)});
        w = std::max(kMinWindowW, int(std::lround(float(w) * fit)));
        h = std::max(kMinWindowH, int(std::lround(float(h) * fit)));
    }
    // With high DPI allowed, the renderer's output can have more pixels than the window's size
    // says; windowToScreen() makes up for the difference.
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);

    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (o.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) {
        // No GPU driver (remote desktops, bare X servers): the software renderer still works.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    // Asked back from SDL rather than taken from the flags: the renderer may be the software one,
    // and the frame pacing relies on whether vsync was really granted.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        rendererName_ = info.name ? info.name : "";
        accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    targetsSupported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
    SDL_DisplayMode mode;
    // A rate of 0 means SDL does not know it; refreshRate_ then keeps its initial value.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) refreshRate_ = mode.refresh_rate;
    return true;
}

bool SdlDisplay::openOffscreen(const DisplayOptions& o, std::string& error) {
    // No video subsystem at all: the software renderer draws straight into a surface, so this
    // works on machines without any display.
    const bool sized = o.size.x >= 1 && o.size.y >= 1;
    const int w = int(sized ? o.size.x : reference_.x), h = int(sized ? o.size.y : reference_.y);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface_) {
        error = std::string("cannot make the offscreen picture: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error = std::string("no software renderer: ") + SDL_GetError();
        return false;
    }
    rendererName_ = "software (offscreen)";
    return true;
}

void SdlDisplay::updateLayout() {
    int w = 0, h = 0;
    // The last good layout stays in force, so the viewport does not become empty.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;  // minimised
    outputW_ = w;
    outputH_ = h;
    viewport_ = letterbox(w, h, reference_);
}

// Fits the reference's shape into w x h and centres it. A 1600 x 900 reference in 800 x 600 has
// scales 0.5 and 0.67; the smaller one gives 800 x 450 at (0, 75), leaving a bar of 75 above and
// below.
SDL_Rect SdlDisplay::letterbox(int w, int h, Vec2 reference) {
    if (w <= 0 || h <= 0 || reference.x <= 0 || reference.y <= 0) return {0, 0, std::max(w, 0), std::max(h, 0)};
    float scale = std::min(float(w) / reference.x, float(h) / reference.y);
    // The lower bound keeps a very thin window from giving an empty viewport, and the upper one
    // keeps rounding from exceeding the output.
    int vw = std::clamp(int(std::lround(reference.x * scale)), 1, w);
    int vh = std::clamp(int(std::lround(reference.y * scale)), 1, h);
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

// Scales window units to output pixels, takes off the bars and flips y, so that 0 is the
// viewport's bottom edge. With an 800 x 600 window, a 1600 x 1200 output and a viewport of 1600 x
// 900 at (0, 150), the point (400, 75) becomes (800, 900), the middle of the top edge. Points on
// the bars come out negative or beyond the viewport.
Vec2 SdlDisplay::windowToScreen(float x, float y) const {
    float rx = 1, ry = 1;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            rx = float(outputW_) / float(ww);
            ry = float(outputH_) / float(wh);
        }
    }
    float px = x * rx - float(viewport_.x);
    float py = y * ry - float(viewport_.y);
    return {px, float(viewport_.h) - py};
}

// Takes fractions of the whole output, bars included, so the window's own size is not needed.
Vec2 SdlDisplay::normalizedToScreen(float x, float y) const {
    float px = x * float(outputW_) - float(viewport_.x);
    float py = y * float(outputH_) - float(viewport_.y);
    return {px, float(viewport_.h) - py};
}

// True means target_ exists and has the viewport's size. It is made anew only when that size
// changes; after a failure the stored size is 0 and the next frame tries again.
bool SdlDisplay::ensureTarget() {
    if (!window_ || !targetsSupported_) return false;
    if (target_ && targetW_ == viewport_.w && targetH_ == viewport_.h) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, viewport_.w,
                                viewport_.h);
    targetW_ = target_ ? viewport_.w : 0;
    targetH_ = target_ ? viewport_.h : 0;
    return target_ != nullptr;
}

void SdlDisplay::beginFrame(SDL_Color clear) {
    // Done every frame, before ensureTarget() compares sizes, so a change of output size is picked
    // up even without a resize event.
    updateLayout();
    if (window_ && ensureTarget()) {
        SDL_SetRenderTarget(renderer_, target_);
    } else if (window_) {
        // No render targets: draw into the window's viewport directly.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderSetViewport(renderer_, &viewport_);
    }
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
}

void SdlDisplay::endFrame() {
    if (!window_) {
        // SDL may queue draw commands; nothing is presented offscreen, so the flush is what gets
        // them into the surface.
        SDL_RenderFlush(renderer_);
        return;
    }
    // Checks that this frame really went into the target; when beginFrame() drew directly, there
    // is nothing to copy.
    if (target_ && SDL_GetRenderTarget(renderer_) == target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bars
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, target_, nullptr, &viewport_);
    }
    SDL_RenderPresent(renderer_);
}

// Gives a new surface that the caller must free, or null with `error` set. In a window it reads
// the target, not the window, so the picture has no bars and can still be read after the frame was
// presented.
SDL_Surface* SdlDisplay::capture(std::string& error) {
    if (!window_) {
        SDL_RenderFlush(renderer_);
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!copy) error = SDL_GetError();
        return copy;
    }
    if (!target_) {
        error = "this renderer cannot read its picture back (" + rendererName_ + ")";
        return nullptr;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, targetW_, targetH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL reads pixels from the current render target, so it is switched for the read and put
    // back, even when the read fails.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch);
    SDL_SetRenderTarget(renderer_, previous);
    if (rc != 0) {
        error = SDL_GetError();
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

bool SdlDisplay::screenshot(const std::string& path, std::string& error) {
    SDL_Surface* picture = capture(error);
    if (!picture) return false;
    // The picture is opaque: save it without an alpha channel.
    SDL_Surface* opaque = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(picture);
    if (!opaque) {
        error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(opaque, path.c_str());
    SDL_FreeSurface(opaque);
    if (rc != 0) {
        error = path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

void SdlDisplay::toggleFullscreen() {
    if (!window_) return;
    bool on = !fullscreen_;
    // coveringByHand_ comes first: a window covered by hand must be uncovered the same way, even
    // if a window manager has started since.
    if (coveringByHand_ || (on && !windowManagerRuns(window_))) {
        // SDL asks the window manager for fullscreen and takes the display's size for granted;
        // with none there, the window would keep its size and show a corner of the picture.
        if (!coverDisplay(on)) return;
    } else if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        // Desktop fullscreen keeps the display's mode, so the switch is instant and safe.
        return;
    }
    // Reached only when the switch worked; the failures above return with the flag and the layout
    // untouched.
    fullscreen_ = on;
    updateLayout();
}

bool SdlDisplay::coverDisplay(bool on) {
    if (on) {
        SDL_Rect screen;
        int index = SDL_GetWindowDisplayIndex(window_);
        // An unknown display counts as the first one. Failing here leaves the window as it was,
        // since nothing has been changed yet.
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &screen) != 0 || screen.w <= 0 || screen.h <= 0) return false;
        // Read before the border, place and size change, because these are the values the other
        // branch restores.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowBordered(window_, SDL_TRUE);
    }
    coveringByHand_ = on;
    return true;
}

}  // namespace engine
