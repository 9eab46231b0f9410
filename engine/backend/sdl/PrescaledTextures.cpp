#include "engine/backend/sdl/PrescaledTextures.hpp"

#include <cmath>
#include <functional>

namespace engine {

namespace {
constexpr std::uint64_t kUnusedFrames = 180;
constexpr std::size_t kMaxCopies = 4096;
constexpr int kLargest = 4096;  // a copy bigger than this on a side is not worth keeping
}  // namespace

PrescaledTextures::~PrescaledTextures() { clear(); }

void PrescaledTextures::clear() {
    for (auto& [k, e] : copies_)
        if (e.copy.texture) SDL_DestroyTexture(e.copy.texture);
    copies_.clear();
}

std::size_t PrescaledTextures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>{}(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.flip, k.angle, int(k.tint)})
        h = h * 1000003u ^ std::size_t(std::uint32_t(v));
    return h;
}

const PrescaledTextures::Copy* PrescaledTextures::get(SDL_Texture* texture, const SDL_Rect& src, int w, int h,
                                                      SDL_RendererFlip flip, float degrees, SDL_Color tint) {
    if (!texture || w <= 0 || h <= 0 || w > kLargest || h > kLargest) return nullptr;
    int angle = int(std::lround(std::fmod(degrees, 360.0f) * 10.0f));
    Uint32 rgb = (Uint32(tint.r) << 16) | (Uint32(tint.g) << 8) | tint.b;
    Key key{texture, src.x, src.y, src.w, src.h, w, h, int(flip), angle, rgb};
    auto [it, added] = copies_.try_emplace(key);
    Entry& e = it->second;
    if (added) {
        e.firstSeen = frame_;
        e.lastUsed = frame_;
        return nullptr;
    }
    e.lastUsed = frame_;
    if (e.copy.texture) return &e.copy;
    if (e.firstSeen == frame_ || !make(key, e)) return nullptr;
    return &e.copy;
}

bool PrescaledTextures::make(const Key& k, Entry& e) {
    double a = double(k.angle) / 10.0 * 3.14159265358979 / 180.0;
    double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    int bw = k.angle == 0 ? k.w : int(std::ceil(k.w * c + k.h * s)) + 2;
    int bh = k.angle == 0 ? k.h : int(std::ceil(k.w * s + k.h * c)) + 2;
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
    if (!copy) {
        e.firstSeen = frame_;  // try again later rather than every frame
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, copy);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Tinted, but with its alpha untouched: fades apply when it is drawn.
    SDL_SetTextureColorMod(k.texture, Uint8(k.tint >> 16), Uint8(k.tint >> 8), Uint8(k.tint));
    SDL_SetTextureAlphaMod(k.texture, 255);
    SDL_SetTextureBlendMode(k.texture, SDL_BLENDMODE_NONE);
    SDL_Rect src{k.sx, k.sy, k.sw, k.sh};
    SDL_Rect dst{(bw - k.w) / 2, (bh - k.h) / 2, k.w, k.h};
    SDL_RenderCopyEx(renderer_, k.texture, &src, &dst, double(k.angle) / 10.0, nullptr, SDL_RendererFlip(k.flip));
    SDL_SetTextureBlendMode(k.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    e.copy = {copy, bw, bh};
    return true;
}

void PrescaledTextures::endFrame() {
    bool crowded = copies_.size() > kMaxCopies;
    if (crowded || frame_ % 60 == 0) {
        std::uint64_t keepAfter = crowded ? frame_ : (frame_ > kUnusedFrames ? frame_ - kUnusedFrames : 0);
        for (auto it = copies_.begin(); it != copies_.end();) {
            if (it->second.lastUsed < keepAfter) {
                if (it->second.copy.texture) SDL_DestroyTexture(it->second.copy.texture);
                it = copies_.erase(it);
            } else {
                ++it;
            }
        }
    }
    ++frame_;
}

}  // namespace engine
