#include "engine/backend/sdl/PrescaledTextures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

namespace engine {

namespace {
constexpr std::uint64_t kUnusedFrames = 180;
constexpr std::size_t kMaxCopies = 4096;
constexpr int kLargest = 4096;         // a whole copy bigger than this on a side is not worth keeping
constexpr int kLargestTiled = 16384;  // nor a tiled one beyond this
}  // namespace

PrescaledTextures::~PrescaledTextures() { clear(); }

void PrescaledTextures::clear() {
    for (auto& [k, e] : copies_) {
        if (e.copy.texture) SDL_DestroyTexture(e.copy.texture);
        for (Tile& t : e.tiles)
            if (t.texture) SDL_DestroyTexture(t.texture);
    }
    copies_.clear();
}

std::size_t PrescaledTextures::pixels() const {
    std::size_t n = 0;
    for (auto& [k, e] : copies_) {
        if (e.copy.texture) n += std::size_t(e.copy.width) * std::size_t(e.copy.height);
        for (std::size_t i = 0; i < e.tiles.size(); ++i)
            if (e.tiles[i].texture) {
                int column = int(i) % e.columns, row = int(i) / e.columns;
                n += std::size_t(std::min(kTile, k.w - column * kTile)) * std::size_t(std::min(kTile, k.h - row * kTile));
            }
    }
    return n;
}

std::size_t PrescaledTextures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>{}(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.flip, k.angle, int(k.tint)})
        h = h * 1000003u ^ std::size_t(std::uint32_t(v));
    return h;
}

PrescaledTextures::Entry* PrescaledTextures::seen(const Key& key) {
    auto [it, added] = copies_.try_emplace(key);
    Entry& e = it->second;
    e.lastUsed = frame_;
    if (added) {
        e.firstSeen = frame_;
        return nullptr;
    }
    return e.firstSeen == frame_ ? nullptr : &e;
}

const PrescaledTextures::Copy* PrescaledTextures::get(SDL_Texture* texture, const SDL_Rect& src, int w, int h,
                                                      SDL_RendererFlip flip, float degrees, SDL_Color tint) {
    if (!texture || w <= 0 || h <= 0 || w > kLargest || h > kLargest) return nullptr;
    int angle = int(std::lround(std::fmod(degrees, 360.0f) * 10.0f));
    // A large unturned copy is tiled (drawTiled); a large turned one is not kept at all.
    if (isTiled(w, h)) return nullptr;
    Uint32 rgb = (Uint32(tint.r) << 16) | (Uint32(tint.g) << 8) | tint.b;
    Key key{texture, src.x, src.y, src.w, src.h, w, h, int(flip), angle, rgb};
    Entry* e = seen(key);
    if (!e) return nullptr;
    if (e->copy.texture) return &e->copy;
    if (!make(key, *e)) return nullptr;
    return &e->copy;
}

SDL_Texture* PrescaledTextures::beginCopy(const Key& k, int w, int h, SDL_Texture*& previous) {
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, copy);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Tinted, but with its alpha untouched: fades apply when the copy is drawn.
    SDL_SetTextureColorMod(k.texture, Uint8(k.tint >> 16), Uint8(k.tint >> 8), Uint8(k.tint));
    SDL_SetTextureAlphaMod(k.texture, 255);
    SDL_SetTextureBlendMode(k.texture, SDL_BLENDMODE_NONE);
    return copy;
}

void PrescaledTextures::endCopy(const Key& k, SDL_Texture* copy, SDL_Texture* previous) {
    SDL_SetTextureBlendMode(k.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
}

bool PrescaledTextures::make(const Key& k, Entry& e) {
    double a = double(k.angle) / 10.0 * 3.14159265358979 / 180.0;
    double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    int bw = k.angle == 0 ? k.w : int(std::ceil(k.w * c + k.h * s)) + 2;
    int bh = k.angle == 0 ? k.h : int(std::ceil(k.w * s + k.h * c)) + 2;
    SDL_Texture* previous = nullptr;
    SDL_Texture* copy = beginCopy(k, bw, bh, previous);
    if (!copy) {
        e.firstSeen = frame_;  // try again later rather than every frame
        return false;
    }
    SDL_Rect src{k.sx, k.sy, k.sw, k.sh};
    SDL_Rect dst{(bw - k.w) / 2, (bh - k.h) / 2, k.w, k.h};
    SDL_RenderCopyEx(renderer_, k.texture, &src, &dst, double(k.angle) / 10.0, nullptr, SDL_RendererFlip(k.flip));
    endCopy(k, copy, previous);
    e.copy = {copy, bw, bh};
    return true;
}

SDL_Texture* PrescaledTextures::makeTile(const Key& k, int column, int row) {
    int tw = std::min(kTile, k.w - column * kTile), th = std::min(kTile, k.h - row * kTile);
    SDL_Texture* previous = nullptr;
    SDL_Texture* tile = beginCopy(k, tw, th, previous);
    if (!tile) return nullptr;
    // The part of the picture under this tile, with a pixel to spare on each side, drawn where
    // the whole copy would put it: the tiles sample the picture as one copy would and meet
    // without seams. (Drawn whole, far out of the tile, SDL would first scale all of it into a
    // scratch picture of the copy's full size.) Made once, it is smoothed: a picture drawn this
    // much larger than itself is a backdrop, not pixel art.
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(k.texture, &mode);
    SDL_SetTextureScaleMode(k.texture, SDL_ScaleModeLinear);
    const double sx = double(k.w) / k.sw, sy = double(k.h) / k.sh;
    const bool mirrorX = k.flip & SDL_FLIP_HORIZONTAL, mirrorY = k.flip & SDL_FLIP_VERTICAL;
    // The tile's span in the copy, as the unmirrored copy's span of the source.
    double x0 = column * kTile, x1 = x0 + tw, y0 = row * kTile, y1 = y0 + th;
    if (mirrorX) std::tie(x0, x1) = std::pair(k.w - x1, k.w - x0);
    if (mirrorY) std::tie(y0, y1) = std::pair(k.h - y1, k.h - y0);
    int a0 = std::max(0, int(std::floor(x0 / sx)) - 1), a1 = std::min(k.sw, int(std::ceil(x1 / sx)) + 1);
    int b0 = std::max(0, int(std::floor(y0 / sy)) - 1), b1 = std::min(k.sh, int(std::ceil(y1 / sy)) + 1);
    SDL_Rect src{k.sx + a0, k.sy + b0, a1 - a0, b1 - b0};
    double left = mirrorX ? k.w - a1 * sx : a0 * sx, top = mirrorY ? k.h - b1 * sy : b0 * sy;
    SDL_FRect dst{float(left - column * kTile), float(top - row * kTile), float((a1 - a0) * sx), float((b1 - b0) * sy)};
    SDL_RenderCopyExF(renderer_, k.texture, &src, &dst, 0, nullptr, SDL_RendererFlip(k.flip));
    SDL_SetTextureScaleMode(k.texture, mode);
    endCopy(k, tile, previous);
    return tile;
}

bool PrescaledTextures::drawTiled(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_RendererFlip flip,
                                  SDL_Color tint, int x, int y, const SDL_Rect& clip, Uint8 alpha,
                                  SDL_BlendMode blend) {
    if (!texture || !isTiled(w, h) || w > kLargestTiled || h > kLargestTiled) return false;
    Uint32 rgb = (Uint32(tint.r) << 16) | (Uint32(tint.g) << 8) | tint.b;
    Key key{texture, src.x, src.y, src.w, src.h, w, h, int(flip), 0, rgb};
    Entry* e = seen(key);
    if (!e) return false;
    if (e->tiles.empty()) {
        e->columns = (w + kTile - 1) / kTile;
        e->rows = (h + kTile - 1) / kTile;
        e->tiles.resize(std::size_t(e->columns) * std::size_t(e->rows));
    }
    // Only the tiles that fall on the screen.
    int c0 = std::max(0, (clip.x - x) / kTile), c1 = std::min(e->columns - 1, (clip.x + clip.w - 1 - x) / kTile);
    int r0 = std::max(0, (clip.y - y) / kTile), r1 = std::min(e->rows - 1, (clip.y + clip.h - 1 - y) / kTile);
    if (clip.x + clip.w <= x || clip.y + clip.h <= y) return true;  // wholly off the screen
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            Tile& t = e->tiles[std::size_t(row) * std::size_t(e->columns) + std::size_t(column)];
            if (!t.texture && !(t.texture = makeTile(key, column, row))) continue;
            t.lastUsed = frame_;
            int tw = std::min(kTile, w - column * kTile), th = std::min(kTile, h - row * kTile);
            SDL_Rect at{x + column * kTile, y + row * kTile, tw, th};
            SDL_SetTextureAlphaMod(t.texture, alpha);
            SDL_SetTextureBlendMode(t.texture, blend);
            SDL_RenderCopy(renderer_, t.texture, nullptr, &at);
        }
    return true;
}

void PrescaledTextures::endFrame() {
    bool crowded = copies_.size() > kMaxCopies;
    if (crowded || frame_ % 60 == 0) {
        std::uint64_t keepAfter = crowded ? frame_ : (frame_ > kUnusedFrames ? frame_ - kUnusedFrames : 0);
        for (auto it = copies_.begin(); it != copies_.end();) {
            Entry& e = it->second;
            // Tiles out of view for a while go, even while the rest of their copy is drawn.
            for (Tile& t : e.tiles)
                if (t.texture && t.lastUsed < keepAfter) {
                    SDL_DestroyTexture(t.texture);
                    t.texture = nullptr;
                }
            if (e.lastUsed < keepAfter) {
                if (e.copy.texture) SDL_DestroyTexture(e.copy.texture);
                it = copies_.erase(it);
            } else {
                ++it;
            }
        }
    }
    ++frame_;
}

}  // namespace engine
