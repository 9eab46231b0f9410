/*
 * Draws the world part of a frame and the full-screen overlays. drawWorld takes the items in the
 * list's order, sends each by its kind to sprites, particles or tiles, and then multiplies the
 * scene's light over the result. A sprite becomes either a picture or a tinted shape, with effects
 * such as outline, glow and stripes taken from its MaterialLook; slicesFor cuts it into horizontal
 * slices when the look changes from row to row. The slice buffer and three white textures are kept
 * in the painter and reused between calls. Positions pass from world to screen through the
 * WorldView.
 */
#include "engine/backend/sdl/SdlWorldPainter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/backend/sdl/PictureCache.hpp"
#include "engine/backend/sdl/SdlCanvas.hpp"
#include "engine/backend/sdl/TextCache.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/GlobalLight2D.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/ScreenOverlay.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/tilemap/Tilemap.hpp"

namespace engine {

namespace {
// Sides, in pixels, of the white textures made below. drawShape and drawParticles also use them as
// source rectangles, so a texture must be made with the same constant it is drawn with.
constexpr int kDotSize = 32;
constexpr int kDiscSize = 128;
constexpr int kSquareSize = 4;
// A sprite drawn in parts has at most this many slices, and as many bands as the warming-up
// look has.
constexpr int kMostSlices = 64;
// The UI painter has its own constant of this name and value; change both, or an image and a
// sprite warm up in different steps.
constexpr int kWarmUpBands = 16;

// The double fmod brings negative angles into range: -30 becomes 330, which is 5.5 sixths of the
// circle. With s and v at 1 that gives c = 1 and x = 1 - |1.5 - 1| = 0.5, so red 1, green 0, blue
// 0.5.
Color hsv(float hueDegrees, float s, float v) {
    float h = std::fmod(std::fmod(hueDegrees, 360.0f) + 360.0f, 360.0f) / 60.0f;
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (int(h) % 6) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, 1};
}

// With y running down, a positive angle turns clockwise on the screen, as SDL's own rotation does:
// (10, 0) about the origin by 90 degrees lands on (0, 10), which is below it.
SDL_FPoint rotateAbout(SDL_FPoint p, SDL_FPoint about, float degrees) {
    float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    float dx = p.x - about.x, dy = p.y - about.y;
    return {about.x + dx * c - dy * s, about.y + dx * s + dy * c};
}
}  // namespace

SdlWorldPainter::SdlWorldPainter(SdlCanvas& canvas, PictureCache& pictures, TextCache& texts)
    : canvas_(canvas), pictures_(pictures), texts_(texts) {}

// Destroying an SDL renderer frees its textures too, so the painter has to go before the renderer
// does; otherwise these handles would already be dead.
SdlWorldPainter::~SdlWorldPainter() {
    for (SDL_Texture* t : {softDot_, disc_, whiteSquare_})
        if (t) SDL_DestroyTexture(t);
}

// ---------------------------------------------------------------------------------------------
// The list

void SdlWorldPainter::drawWorld(const DrawList& list, const WorldView& view) {
    for (const DrawItem& item : list.items()) {
        switch (item.kind) {
            case DrawItem::Kind::Sprite: drawSprite(item.sprite(), item.look, view); break;
            case DrawItem::Kind::Particles: drawParticles(item.particles(), view); break;
            case DrawItem::Kind::Tiles: drawTilemap(item.tiles(), view); break;
        }
    }
    // Comes after the items, because it works on the pixels they left; overlays are drawn by a
    // later call and keep their full colour.
    if (const GlobalLight2D* light = list.light()) drawLight(*light);
}

void SdlWorldPainter::drawOverlays(const DrawList& list, bool aboveUi) {
    for (const ScreenOverlay* o : list.overlays())
        if (o->aboveUi == aboveUi) drawOverlay(*o);
}

// ---------------------------------------------------------------------------------------------
// Sprites

Color SdlWorldPainter::tinted(Color c, const MaterialLook& look) {
    c.a *= look.opacity;
    if (std::fabs(look.hue) >= 1) {
        // A hue rotation, shown as a tint of the rotated hue that grows with the angle.
        float strength = std::min(1.0f, std::fabs(look.hue) / 45.0f) * 0.6f;
        // The tint has full strength, 0.6, from 45 degrees on. At a hue of 120 the target is pure
        // green, so red and blue are multiplied by 0.4 and green by 1. No factor exceeds 1: the
        // tint darkens channels and never brightens them.
        Color t = hsv(look.hue, 1, 1);
        c.r *= 1 - strength + strength * t.r;
        c.g *= 1 - strength + strength * t.g;
        c.b *= 1 - strength + strength * t.b;
    }
    return c;
}

// Fills the shared slices_ from top to bottom, in pixels from the sprite's top edge. An empty
// result means "draw it whole". The returned reference is to the member itself, so the next call
// overwrites it: finish with one sprite's slices before asking for another's.
const std::vector<SdlWorldPainter::Slice>& SdlWorldPainter::slicesFor(const MaterialLook& look, float w, float h) {
    slices_.clear();
    if (!look.sliced() || h < 4) return slices_;
    // Stripes want slices of one band, the others a dozen or so; never too many to blit.
    float band = look.stripes > 0 ? MaterialLook::kStripeBand
                                  : std::max(2.0f, h / float(look.posterized() ? kWarmUpBands : 12));
    // A tall striped sprite gets wider bands rather than more slices: the phase stays the look's.
    float scale = std::max(1.0f, std::ceil(h / float(kMostSlices) / band));
    // Were a stripe band 4 pixels high, a sprite of 1000 would need ceil(1000 / 64 / 4) = 4 times
    // that, so bands of 16. The phase is multiplied by the same factor, which keeps the roll in
    // step with the wider bands.
    band *= scale;
    // Stripe bands roll: the slices follow their edges, so that each slice is one band.
    float phase = look.stripes > 0 ? look.stripePhase() * scale : 0;
    float reach = look.glitchReach(h);
    int index = 0;
    for (float y0 = -phase; y0 < h; y0 += band, ++index) {
        // The first band may start above the sprite because of the phase; it is cut to the part
        // inside, as the last one is at the bottom.
        float a = std::max(0.0f, y0), b = std::min(h, y0 + band);
        // Slivers under half a pixel are left out. The index still advances, so light and dark
        // stay with their bands.
        if (b - a < 0.5f) continue;
        float middle = (a + b) / 2 / h;
        Slice s;
        s.y0 = a;
        s.y1 = b;
        // Sway is a share of the width, glitch a share of the reach in pixels; the sum is this
        // slice's sideways push in pixels.
        s.dx = look.swayAt(middle) * w + look.glitchShift(index) * reach;
        s.alpha = index % 2 ? look.darkStripe() : 1.0f;
        s.light = look.posterized() ? look.warmUpLight(std::fabs(middle * 2 - 1)) : 1.0f;
        slices_.push_back(s);
    }
    return slices_;
}

void SdlWorldPainter::drawSprite(const SpriteRenderer& s, const MaterialLook& look, const WorldView& view) {
    Color color = tinted(s.color, look);
    // A clear shape may still carry a label (a sign painted on nothing): only its label shows.
    bool labelShows = !s.label.empty() && s.labelColor.a * look.opacity > 0.002f;
    // The outline is tested apart from the colour, because a sprite with a clear colour can still
    // show its rim.
    if (color.a <= 0.002f && look.outline * look.opacity <= 0.002f && !labelShows) return;
    Bounds b = s.bounds();
    if (!view.sees(b.min.xy(), b.max.xy())) return;

    const Transform& t = s.transform();
    Vec3 scale = t.lossyScale();
    Vec2 size = s.localSize();
    bool flipX = scale.x < 0, flipY = scale.y < 0;
    float w = size.x * std::fabs(scale.x) * view.sx, h = size.y * std::fabs(scale.y) * view.sy;
    if (w < 0.01f || h < 0.01f) return;
    SDL_FPoint at = view.toScreen(t.position().xy());
    // The pivot is given from the bottom left, but SDL wants it from the top left of the target.
    // For a sprite of 40 x 80 with its pivot at (0.5, 0), the feet, this is (20, 80). A negative
    // scale mirrors the sprite about its pivot, so the share is mirrored too: 0.25 from the left
    // becomes 0.75.
    SDL_FPoint pivot{(flipX ? 1 - s.pivot.x : s.pivot.x) * w, (flipY ? s.pivot.y : 1 - s.pivot.y) * h};
    SDL_FRect dst{at.x - pivot.x, at.y - pivot.y, w, h};
    float degrees = -t.rotation();  // world turns counter-clockwise, the screen's y runs down
    // Glitch: the whole sprite jumps sideways a little, a few times a second.
    if (look.glitch > 0) dst.x += look.glitchShift(-1) * look.glitchReach(h) * 0.5f;

    const PictureCache::Picture* pic = s.picture.empty() ? nullptr : pictures_.get(s.picture);
    // An empty source rectangle is treated like a missing picture: the sprite falls back to its
    // shape.
    PixelRect pr = pic ? s.sourceRect() : PixelRect{};
    if (pic && pr.width > 0 && pr.height > 0) {
        SDL_Rect src{pr.x, pr.y, pr.width, pr.height};
        SDL_RendererFlip flip = SDL_RendererFlip((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0));
        drawPicture(s, *pic, src, dst, pivot, degrees, flip, look);
    } else {
        drawShape(s, dst, pivot, degrees, look);
    }
}

// Paints in layers, and the order matters: the split colours and the rim go first so that the
// picture covers their inner part, then the picture, then the negative blended over it, and last
// the glow added on top. Without slices each layer is drawn whole and may be turned; with slices
// it is drawn in parts, which take no angle.
void SdlWorldPainter::drawPicture(const SpriteRenderer& s, const PictureCache::Picture& pic, const SDL_Rect& src,
                                  const SDL_FRect& dst, SDL_FPoint pivot, float degrees, SDL_RendererFlip flip,
                                  const MaterialLook& look) {
    SDL_Texture* texture = pic.texture;
    Color color = tinted(s.color, look);
    // Counts the shorter side in steps of 48 pixels: a target of 96 x 200 gives 2, so its rim
    // reaches out 4 pixels. Below 72 pixels it stays at 1.
    float unit = std::max(1.0f, std::round(std::min(dst.w, dst.h) / 48.0f));  // effect offsets grow with size
    // Rises quickly and then levels off below 1: a glow of 10 gives 0.5, one of 90 gives 0.9.
    float glow = look.glow / (look.glow + 10.0f);
    Color glowColor{color.r, color.g, color.b, color.a * glow};
    // The rim is eight copies of the shape; where they all overlap (inside a faded sprite) they
    // must add up to the rim's own opacity, not eight times it.
    float rim8 = clamp01(look.outline * std::max(look.opacity, 0.0f));
    // Solves 1 - (1 - a)^8 = rim8 for the opacity of one copy: for a rim of 0.5, a is about 0.083,
    // and eight such layers add up to 0.5 again.
    Color rimColor{1, 1, 1, rim8 >= 1 ? 1.0f : 1 - std::pow(1 - rim8, 1.0f / 8)};
    SDL_Texture* rim = look.outline > 0 ? pictures_.silhouette(s.picture) : nullptr;
    SDL_Texture* negative = look.negative > 0 ? pictures_.negative(s.picture) : nullptr;
    Color negativeColor{color.r, color.g, color.b, color.a * look.negative};
    // The white shape, a little out in eight directions, behind the picture.
    static const float dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    const float rimReach = 2 * unit;

    if (look.aberration > 0 && color.a > 0) {
        // The red and blue parts split apart sideways.
        float shift = std::clamp(look.aberration * 120.0f, 1.0f, 10.0f) * unit;
        float a = color.a * (0.35f + 0.5f * look.aberrationAlpha);
        SDL_FRect left = dst, right = dst;
        left.x -= shift;
        right.x += shift;
        canvas_.picture(texture, src, left, {1, 0.15f, 0.15f, a}, degrees, &pivot, flip, SDL_BLENDMODE_ADD);
        canvas_.picture(texture, src, right, {0.15f, 0.3f, 1, a}, degrees, &pivot, flip, SDL_BLENDMODE_ADD);
    }

    // Only an unturned sprite is sliced. For a turned one the empty look and zero size return at
    // once with no slices, so sway, stripes and bands are not shown on it.
    const std::vector<Slice>& slices = degrees == 0 ? slicesFor(look, dst.w, dst.h) : slicesFor({}, 0, 0);
    if (slices.empty()) {
        if (rim)
            for (auto& dir : dirs) {
                SDL_FRect r{dst.x + dir[0] * rimReach, dst.y + dir[1] * rimReach, dst.w, dst.h};
                canvas_.picture(rim, src, r, rimColor, degrees, &pivot, flip);
            }
        // An opaque picture drawn whole and unturned is a plain copy: much the fastest blit.
        SDL_BlendMode blend = pic.opaque && color.a >= 1 && degrees == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        canvas_.picture(texture, src, dst, color, degrees, &pivot, flip, blend);
        // Its opacity is the share of the negative: at 0.25 the picture keeps three quarters of
        // its own colours, at 1 an opaque one is fully replaced.
        if (negative) canvas_.picture(negative, src, dst, negativeColor, degrees, &pivot, flip);
        if (glow > 0) canvas_.picture(texture, src, dst, glowColor, degrees, &pivot, flip, SDL_BLENDMODE_ADD);
        return;
    }
    // Slice by slice: the rim first (behind everything), then the picture and what goes over it.
    // The rim follows the sway, not the stripes: neighbouring slices pushed by the same whole
    // pixels are one part of it.
    if (rim)
        for (std::size_t first = 0; first < slices.size();) {
            // Collects a run of slices with the same rounded push: pushes of 1.2, 0.8 and 1.4 all
            // round to 1 and form one part, and 1.6 starts the next. That costs eight copies for
            // each run instead of eight for each slice.
            std::size_t last = first;
            const float dx = std::round(slices[first].dx);
            while (last + 1 < slices.size() && std::round(slices[last + 1].dx) == dx) ++last;
            for (auto& dir : dirs) {
                SDL_FRect r{dst.x + dir[0] * rimReach, dst.y + dir[1] * rimReach, dst.w, dst.h};
                canvas_.picturePart(rim, src, r, slices[first].y0, slices[last].y1, dx, rimColor, flip);
            }
            first = last + 1;
        }
    for (const Slice& sl : slices) {
        // Light scales the colour and leaves the opacity alone, so a dim band turns dark; a dark
        // stripe lowers the opacity instead and lets the background through.
        Color c{color.r * sl.light, color.g * sl.light, color.b * sl.light, color.a * sl.alpha};
        canvas_.picturePart(texture, src, dst, sl.y0, sl.y1, sl.dx, c, flip);
        if (negative) {
            Color n{negativeColor.r * sl.light, negativeColor.g * sl.light, negativeColor.b * sl.light,
                    negativeColor.a * sl.alpha};
            canvas_.picturePart(negative, src, dst, sl.y0, sl.y1, sl.dx, n, flip);
        }
        if (glow > 0)
            canvas_.picturePart(texture, src, dst, sl.y0, sl.y1, sl.dx, {c.r, c.g, c.b, glowColor.a * sl.alpha}, flip,
                                SDL_BLENDMODE_ADD);
    }
}

void SdlWorldPainter::drawShape(const SpriteRenderer& s, const SDL_FRect& dst, SDL_FPoint pivot, float degrees,
                                const MaterialLook& look) {
    Color color = tinted(s.color, look);
    if (look.negative > 0) {
        // Slides each channel towards its opposite: 0.8 becomes 0.2 at full strength and 0.5 at
        // half. A plain colour can be inverted here by arithmetic, whereas a picture needs its
        // negative texture.
        color.r += (1 - 2 * color.r) * look.negative;
        color.g += (1 - 2 * color.g) * look.negative;
        color.b += (1 - 2 * color.b) * look.negative;
    }
    SDL_FPoint about{dst.x + pivot.x, dst.y + pivot.y};
    // Only the label uses this point: it follows the shape's middle around the pivot, but the text
    // itself stays upright.
    SDL_FPoint centre = rotateAbout({dst.x + dst.w / 2, dst.y + dst.h / 2}, about, degrees);
    // Shapes are pictures too (a white disc, a white square), tinted: the same fast path as
    // sprites, turned and scaled copies included.
    SDL_Texture* shape = s.shape == SpriteShape::Ellipse ? disc() : whiteSquare();
    int side = s.shape == SpriteShape::Ellipse ? kDiscSize : kSquareSize;
    const SDL_Rect whole{0, 0, side, side};
    auto paint = [&](float grow, Color c, SDL_BlendMode blend) {
        if (!shape) return;
        // An opaque unturned square is copied without blending.
        if (blend == SDL_BLENDMODE_BLEND && c.a >= 1 && degrees == 0 && s.shape == SpriteShape::Rectangle)
            blend = SDL_BLENDMODE_NONE;
        // The pivot below moves by the same amount as the edges, so a grown copy turns about the
        // same screen point and stays concentric with the shape.
        SDL_FRect r{dst.x - grow, dst.y - grow, dst.w + 2 * grow, dst.h + 2 * grow};
        SDL_FPoint p{pivot.x + grow, pivot.y + grow};
        canvas_.picture(shape, whole, r, c, degrees, &p, SDL_FLIP_NONE, blend);
    };
    float glow = look.glow / (look.glow + 10.0f);
    // Here the rim is one larger white copy under the shape, 2 pixels out on each side, not eight
    // shifted ones.
    if (look.outline > 0) paint(2, {1, 1, 1, look.outline * look.opacity}, SDL_BLENDMODE_BLEND);
    if (look.aberration > 0) {
        float shift = std::clamp(look.aberration * 120.0f, 1.0f, 10.0f);
        canvas_.fillRect({dst.x - shift, dst.y, dst.w, dst.h}, {1, 0.15f, 0.15f, color.a * 0.4f}, SDL_BLENDMODE_ADD);
        canvas_.fillRect({dst.x + shift, dst.y, dst.w, dst.h}, {0.15f, 0.3f, 1, color.a * 0.4f}, SDL_BLENDMODE_ADD);
    }
    const std::vector<Slice>& slices = degrees == 0 ? slicesFor(look, dst.w, dst.h) : slicesFor({}, 0, 0);
    // A clear shape skips its body here but goes on to the label below.
    if (color.a > 0.002f && slices.empty()) {
        paint(0, color, SDL_BLENDMODE_BLEND);
        if (glow > 0) paint(0, {color.r, color.g, color.b, color.a * glow}, SDL_BLENDMODE_ADD);
    } else if (color.a > 0.002f) {
        for (const Slice& sl : slices) {
            Color c{color.r * sl.light, color.g * sl.light, color.b * sl.light, color.a * sl.alpha};
            canvas_.picturePart(shape, whole, dst, sl.y0, sl.y1, sl.dx, c);
            if (glow > 0) canvas_.picturePart(shape, whole, dst, sl.y0, sl.y1, sl.dx, {c.r, c.g, c.b, c.a * glow},
                                              SDL_FLIP_NONE, SDL_BLENDMODE_ADD);
        }
    }
    if (s.label.empty() || dst.h < 6) return;
    // Three tenths of the height, kept between 8 and 40: a shape 100 high gets 30, one of 20 gets
    // 8 and one of 200 gets 40.
    int px = std::clamp(int(std::lround(std::min(dst.h * 0.3f, 40.0f))), 8, 40);
    int wrap = std::max(8, int(dst.w * 0.92f));
    if (const TextCache::Text* t = texts_.get(s.label, px, false, wrap, TextCache::Align::Center)) {
        Color lc = s.labelColor;
        lc.a *= look.opacity;
        SDL_FRect r{std::round(centre.x - float(t->width) / 2), std::round(centre.y - float(t->height) / 2),
                    float(t->width), float(t->height)};
        canvas_.texture(t->texture, nullptr, r, lc);
    }
}

// ---------------------------------------------------------------------------------------------
// Tile maps

void SdlWorldPainter::drawTilemap(Tilemap& map, const WorldView& view) {
    if (!map.data()) return;
    const Transform& t = map.transform();
    // The object's mapping of local points into the world, taken apart once for the whole map.
    Vec3 o3 = t.localToWorld({0, 0, 0});
    Vec2 origin = o3.xy();
    // The images of the two unit vectors carry the map's turn and scale. With them a local point
    // is origin + ex * x + ey * y, which spares a transform call for each tile.
    Vec2 ex = t.localToWorld({1, 0, 0}).xy() - origin, ey = t.localToWorld({0, 1, 0}).xy() - origin;
    // Negated because the screen's y runs down: a map turned a quarter counter-clockwise has ex =
    // (0, 1) and gives -90.
    float degrees = -std::atan2(ex.y, ex.x) * 180.0f / 3.14159265f;
    bool turned = std::fabs(degrees) > 0.01f;
    bool mirrorX = ex.x < 0 && !turned, mirrorY = ey.y < 0 && !turned;
    float ux = ex.length() * view.sx, uy = ey.length() * view.sy;  // pixels per local unit
    const TiledTileset* lastSet = nullptr;
    const PictureCache::Picture* picture = nullptr;

    map.forEachTile([&](const TiledLayer& layer, int, int, Rect local, const TileRef& tile) {
        // Tiles that follow each other from the same tileset reuse the picture, so the cache is
        // asked only when the tileset changes.
        if (tile.tileset != lastSet) {
            lastSet = tile.tileset;
            picture = tile.tileset ? pictures_.get(tile.tileset->image) : nullptr;
            // Sharp: smoothing would bleed the sheet's neighbouring tiles into the edges.
            if (picture) SDL_SetTextureScaleMode(picture->texture, SDL_ScaleModeNearest);
        }
        Color tint = map.color;
        tint.a *= layer.opacity;
        Vec2 c = (local.min + local.max) * 0.5f;
        SDL_FPoint at = view.toScreen(origin + ex * c.x + ey * c.y);
        float w = (local.max.x - local.min.x) * ux, h = (local.max.y - local.min.y) * uy;
        SDL_FRect dst{at.x - w / 2, at.y - h / 2, w, h};
        if (!turned) {
            // Whole-pixel edges, so that neighbouring tiles meet without seams.
            float x0 = std::round(dst.x), y0 = std::round(dst.y);
            // Rounds both edges rather than the width. Tiles 16.4 wide starting at 10 cover 10 to
            // 26 and then 26 to 43: the widths differ, 16 and 17, but the shared edge is the same.
            dst = {x0, y0, std::round(dst.x + w) - x0, std::round(dst.y + h) - y0};
        }
        if (!canvas_.visible(dst)) return;
        // Without its sheet a tile still shows, as a rectangle in a darker tint.
        if (!picture) {
            canvas_.fillRect(dst, {tint.r * 0.6f, tint.g * 0.6f, tint.b * 0.6f, tint.a});
            return;
        }
        // Tiled's flags: a diagonal flip is a turn by a quarter with a mirror on top.
        bool fh = tile.flipHorizontal != mirrorX, fv = tile.flipVertical != mirrorY;
        double angle = degrees;
        int flip = 0;
        if (tile.flipDiagonal) {
            // SDL mirrors first and then turns clockwise. A vertical mirror followed by a quarter
            // turn swaps x and y, which is the diagonal flip. Tiled's other flips come after that
            // swap, so they act on exchanged axes: a horizontal one cancels the vertical mirror,
            // leaving a pure turn, and a vertical one becomes a horizontal mirror.
            angle += 90;
            if (!fh) flip |= SDL_FLIP_VERTICAL;
            if (fv) flip |= SDL_FLIP_HORIZONTAL;
        } else {
            if (fh) flip |= SDL_FLIP_HORIZONTAL;
            if (fv) flip |= SDL_FLIP_VERTICAL;
        }
        SDL_Rect src{tile.x, tile.y, tile.width, tile.height};
        canvas_.picture(picture->texture, src, dst, tint, angle, nullptr, SDL_RendererFlip(flip),
                        picture->opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    });
}

// ---------------------------------------------------------------------------------------------
// Particles, light, overlays

SDL_Texture* SdlWorldPainter::makeRound(int size, bool soft) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    float r = float(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's middle, hence the 0.5, so that the circle is symmetric in
            // a texture of even size.
            float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
            float a = soft ? clamp01(1 - d / r) : clamp01(r - d);  // a glow, or a disc with a smooth rim
            // Smoothstep flattens the fall-off at the middle and at the rim: 0.75 becomes about
            // 0.84, while 0.5 stays 0.5.
            if (soft) a = a * a * (3 - 2 * a);
            // White in every pixel, with the shape only in the alpha, so the colour given at
            // drawing time tints it. The pitch is in bytes, so a quarter of it is the row length
            // in pixels.
            px[y * (s->pitch / 4) + x] = (Uint32(a * 255) << 24) | 0x00FFFFFFu;
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(canvas_.renderer(), s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// Made at the first use and kept until the destructor. After a failure the pointer stays null, so
// the next call tries again and callers must cope with null; disc and whiteSquare work the same
// way.
SDL_Texture* SdlWorldPainter::softDot() {
    if (!softDot_) softDot_ = makeRound(kDotSize, true);
    return softDot_;
}

SDL_Texture* SdlWorldPainter::disc() {
    if (!disc_) disc_ = makeRound(kDiscSize, false);
    return disc_;
}

SDL_Texture* SdlWorldPainter::whiteSquare() {
    if (whiteSquare_) return whiteSquare_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSquareSize, kSquareSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
    whiteSquare_ = SDL_CreateTextureFromSurface(canvas_.renderer(), s);
    SDL_FreeSurface(s);
    if (whiteSquare_) SDL_SetTextureBlendMode(whiteSquare_, SDL_BLENDMODE_BLEND);
    return whiteSquare_;
}

void SdlWorldPainter::drawParticles(const ParticleSystem& ps, const WorldView& view) {
    const PictureCache::Picture* pic = ps.picture.empty() ? nullptr : pictures_.get(ps.picture);
    // The soft dot stands in both when no picture is named and when the named one cannot be had.
    SDL_Texture* tex = pic ? pic->texture : softDot();
    if (!tex) return;
    SDL_Rect src = pic ? SDL_Rect{0, 0, pic->width, pic->height} : SDL_Rect{0, 0, kDotSize, kDotSize};
    for (const Particle& p : ps.particles()) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        // The size is in world units, so particles grow and shrink with the view as sprites do.
        float w = p.size * view.sx, h = p.size * view.sy;
        SDL_FPoint c = view.toScreen(p.position);
        SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
        if (canvas_.visible(dst)) canvas_.picture(tex, src, dst, p.color);
    }
}

void SdlWorldPainter::drawLight(const GlobalLight2D& light) {
    Color t = light.tint();
    // Multiplying by white changes nothing, so the fill of the whole screen is saved.
    if (t.r >= 1 && t.g >= 1 && t.b >= 1) return;
    // Multiplies what is drawn so far: the world darkens, the UI (drawn later) does not.
    Vec2 size = canvas_.size();
    // SDL's MOD blend multiplies the target by the colour: under a tint of 0.5 a channel of 200
    // becomes 100.
    canvas_.fillRect({0, 0, size.x, size.y}, {t.r, t.g, t.b, 1}, SDL_BLENDMODE_MOD);
}

void SdlWorldPainter::drawOverlay(const ScreenOverlay& overlay) {
    if (overlay.color.a <= 0) return;
    Vec2 size = canvas_.size();
    canvas_.fillRect({0, 0, size.x, size.y}, overlay.color);
}

}  // namespace engine
