/*
 * Draws rectangles and textures through an SDL renderer. picture() and picturePart() first look
 * for a copy that already has the drawn size and colour, and otherwise fall back to texture(),
 * which has cutToScreen() trim a stretched drawing before SDL scales it. texture() sets colour,
 * alpha and blend mode on the texture at every draw, so no draw inherits them from the one before.
 * The trimming relies on setSize() having been given the current screen size.
 */
#include "engine/backend/sdl/SdlCanvas.hpp"

#include "engine/backend/sdl/PrescaledTextures.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

Uint8 channel(float v) { return Uint8(std::lround(clamp01(v) * 255.0f)); }
}  // namespace

SDL_Color SdlCanvas::toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

void SdlCanvas::fillRect(const SDL_FRect& r, Color c, SDL_BlendMode blend) {
    // Only in BLEND mode is a transparent fill sure to change nothing; another mode may still
    // write pixels, so it goes on.
    if (c.a <= 0 && blend == SDL_BLENDMODE_BLEND) return;
    SDL_Color s = toSdl(c);
    // An opaque fill needs no blending (the software renderer blends every pixel otherwise).
    if (blend == SDL_BLENDMODE_BLEND && s.a == 255) blend = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(renderer_, &r);
    if (blend != SDL_BLENDMODE_BLEND) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::outlineRect(const SDL_FRect& r, float t, Color c) {
    // At most half the shorter side, so opposite borders meet but never overlap: a 10 x 4
    // rectangle asked for 3 gets 2.
    t = std::min({t, r.w / 2, r.h / 2});
    if (t <= 0) return;
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    // The sides run between the top and bottom strips, so a translucent colour is not blended
    // twice in the corners.
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void SdlCanvas::texture(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, Color tint, double degrees,
                        const SDL_FPoint* center, SDL_RendererFlip flip, SDL_BlendMode blend) {
    if (!tex || tint.a <= 0 || dst.w == 0 || dst.h == 0) return;
    SDL_Color s = toSdl(tint);
    SDL_SetTextureColorMod(tex, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(tex, s.a);
    SDL_SetTextureBlendMode(tex, blend);
    SDL_Rect whole{0, 0, 0, 0};
    if (!src) {
        SDL_QueryTexture(tex, nullptr, nullptr, &whole.w, &whole.h);
        src = &whole;
    }
    // A stretched picture reaching past the screen is cut to the part on it first: SDL would
    // scale all of it into a scratch picture of its full size, however little of it shows.
    SDL_Rect part = *src;
    SDL_FRect at = dst;
    // Only an unturned drawing is cut, because cutToScreen() works on upright rectangles. One at
    // its own size needs no scaling and goes to SDL whole.
    if (degrees == 0 && (src->w != int(dst.w) || src->h != int(dst.h)) && !cutToScreen(part, at, flip)) return;
    if (degrees == 0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, tex, &part, &at);
    else SDL_RenderCopyExF(renderer_, tex, &part, &at, degrees, center, flip);
}

// Works out the visible span in pixels of `dst`, widens it to whole source pixels and maps those
// back. Example: a source 100 wide drawn 400 wide at x = -50 on a screen 200 wide shows 50..250 of
// `dst`, which is 12.5..62.5 of the source. Pixels 12..63 are kept and land at x = -2, 204 wide,
// so the scale stays exactly 4.
bool SdlCanvas::cutToScreen(SDL_Rect& src, SDL_FRect& dst, SDL_RendererFlip flip) const {
    if (!visible(dst)) return false;
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= size_.x && dst.y + dst.h <= size_.y) return true;
    const float sx = float(src.w) / dst.w, sy = float(src.h) / dst.h;
    // Whole source pixels covering the screen's part, and where they land.
    float x0 = std::max(0.0f, -dst.x), x1 = std::min(dst.w, size_.x - dst.x);
    float y0 = std::max(0.0f, -dst.y), y1 = std::min(dst.h, size_.y - dst.y);
    // Mirrored, the left end of `dst` shows the right end of the source, so the span is counted
    // from the other side: 50..250 of 400 becomes 150..350.
    if (flip & SDL_FLIP_HORIZONTAL) std::tie(x0, x1) = std::pair(dst.w - x1, dst.w - x0);
    if (flip & SDL_FLIP_VERTICAL) std::tie(y0, y1) = std::pair(dst.h - y1, dst.h - y0);
    int a0 = int(std::floor(x0 * sx)), a1 = std::min(src.w, int(std::ceil(x1 * sx)));
    int b0 = int(std::floor(y0 * sy)), b1 = std::min(src.h, int(std::ceil(y1 * sy)));
    if (a1 <= a0 || b1 <= b0) return false;
    // Goes back through the mirror: the last source pixel kept is then the leftmost on screen.
    float left = (flip & SDL_FLIP_HORIZONTAL) ? dst.w - float(a1) / sx : float(a0) / sx;
    float top = (flip & SDL_FLIP_VERTICAL) ? dst.h - float(b1) / sy : float(b0) / sy;
    dst = {dst.x + left, dst.y + top, float(a1 - a0) / sx, float(b1 - b0) / sy};
    src = {src.x + a0, src.y + b0, a1 - a0, b1 - b0};
    return true;
}

void SdlCanvas::picture(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, Color tint, double degrees,
                        const SDL_FPoint* center, SDL_RendererFlip flip, SDL_BlendMode blend) {
    if (tint.a <= 0) return;
    int w = int(std::lround(dst.w)), h = int(std::lround(dst.h));
    SDL_Color c = toSdl(tint);
    // A picture at its own size, unturned and untinted, is already a one to one blit and needs no
    // copy. Alpha is left out of the test because texture() applies it either way.
    bool plain = w == src.w && h == src.h && flip == SDL_FLIP_NONE && degrees == 0 && c.r == 255 && c.g == 255 &&
                 c.b == 255;
    const PrescaledTextures::Copy* copy =
        prescaled_ && !plain ? prescaled_->get(tex, src, w, h, flip, float(degrees), c) : nullptr;
    // A picture drawn far larger than a sprite comes from tiles at size, only those on screen.
    if (!copy && prescaled_ && !plain && degrees == 0) {
        SDL_Rect screen{0, 0, int(size_.x), int(size_.y)};
        if (prescaled_->drawTiled(tex, src, w, h, flip, c, int(std::lround(dst.x)), int(std::lround(dst.y)), screen, c.a,
                                  blend))
            return;
    }
    if (!copy) {
        texture(tex, &src, dst, tint, degrees, center, flip, blend);
        return;
    }
    // The copy is turned about its own centre; a turn about another point moves that centre.
    float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
    if (degrees != 0 && center) {
        float a = float(degrees) * kPi / 180.0f, co = std::cos(a), si = std::sin(a);
        // With y growing downwards this turns clockwise: a centre 10 pixels right of the pivot,
        // turned by 90 degrees, ends up 10 pixels below it.
        float px = dst.x + center->x, py = dst.y + center->y, dx = cx - px, dy = cy - py;
        cx = px + dx * co - dy * si;
        cy = py + dx * si + dy * co;
    }
    // Placed by the copy's own size around the centre, not by the size of `dst`, and rounded to
    // whole pixels so that the blit does not resample.
    SDL_FRect at{std::round(cx - float(copy->width) / 2), std::round(cy - float(copy->height) / 2), float(copy->width),
                 float(copy->height)};
    // The colour went into get(), so only the alpha is left to apply here; tinting again would
    // darken the picture twice.
    texture(copy->texture, nullptr, at, {1, 1, 1, tint.a}, 0, nullptr, SDL_FLIP_NONE,
            degrees == 0 ? blend : SDL_BLENDMODE_BLEND);
}

void SdlCanvas::picturePart(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, float y0, float y1, float dx,
                            Color tint, SDL_RendererFlip flip, SDL_BlendMode blend) {
    if (tint.a <= 0 || y1 <= y0 || dst.h <= 0) return;
    int w = int(std::lround(dst.w)), h = int(std::lround(dst.h));
    SDL_Color c = toSdl(tint);
    const PrescaledTextures::Copy* copy = prescaled_ ? prescaled_->get(tex, src, w, h, flip, 0, c) : nullptr;
    // The rows are counted in drawn pixels, so only a copy of exactly w x h can be sliced by them.
    if (copy && copy->width == w && copy->height == h) {
        // Whole pixel rows of the copy, blitted one to one.
        int r0 = std::clamp(int(std::lround(y0)), 0, h), r1 = std::clamp(int(std::lround(y1)), 0, h);
        if (r1 <= r0) return;
        // Slices that share an edge round it alike and so meet without gap or overlap: 0..2.6 and
        // 2.6..5 become rows 0 to 2 and 3 to 4.
        SDL_Rect part{0, r0, w, r1 - r0};
        SDL_FRect at{std::round(dst.x + dx), std::round(dst.y) + float(r0), float(w), float(r1 - r0)};
        texture(copy->texture, &part, at, {1, 1, 1, tint.a}, 0, nullptr, SDL_FLIP_NONE, blend);
        return;
    }
    // The same rows of the source, stretched (a mirrored picture takes them from the other end).
    float f0 = clamp01(y0 / dst.h), f1 = clamp01(y1 / dst.h);
    // Upside down, the top quarter of the drawing (0..0.25) comes from the last quarter of the
    // source (0.75..1).
    if (flip & SDL_FLIP_VERTICAL) {
        float top = 1 - f1, bottom = 1 - f0;
        f0 = top;
        f1 = bottom;
    }
    int s0 = src.y + int(std::floor(float(src.h) * f0)), s1 = src.y + int(std::ceil(float(src.h) * f1));
    if (s1 <= s0) s1 = s0 + 1;
    SDL_Rect part{src.x, s0, src.w, std::min(s1, src.y + src.h) - s0};
    // Unmirrored, a slice wholly below the drawing has both fractions clamped to 1, so it starts
    // just past the last row and ends up with no height.
    if (part.h <= 0) return;
    SDL_FRect at{dst.x + dx, dst.y + y0, dst.w, y1 - y0};
    texture(tex, &part, at, tint, 0, nullptr, flip, blend);
}

}  // namespace engine
