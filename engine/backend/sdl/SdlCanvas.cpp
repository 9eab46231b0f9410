#include "engine/backend/sdl/SdlCanvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kEllipseSegments = 40;
constexpr float kPi = 3.14159265358979f;

Uint8 channel(float v) { return Uint8(std::lround(clamp01(v) * 255.0f)); }
}  // namespace

SDL_Color SdlCanvas::toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

void SdlCanvas::fillRect(const SDL_FRect& r, Color c, SDL_BlendMode blend) {
    if (c.a <= 0 && blend == SDL_BLENDMODE_BLEND) return;
    SDL_Color s = toSdl(c);
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(renderer_, &r);
    if (blend != SDL_BLENDMODE_BLEND) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::outlineRect(const SDL_FRect& r, float t, Color c) {
    t = std::min({t, r.w / 2, r.h / 2});
    if (t <= 0) return;
    fillRect({r.x, r.y, r.w, t}, c);
    fillRect({r.x, r.y + r.h - t, r.w, t}, c);
    fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    fillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void SdlCanvas::fillQuad(const SDL_FPoint corners[4], Color c) {
    if (c.a <= 0) return;
    SDL_Color s = toSdl(c);
    vertices_.clear();
    for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], s, {0, 0}});
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), 4, quad, 6);
}

void SdlCanvas::fillEllipse(SDL_FPoint center, SDL_FPoint radius, float degrees, Color c) {
    if (c.a <= 0 || radius.x <= 0 || radius.y <= 0) return;
    SDL_Color s = toSdl(c);
    float turn = degrees * kPi / 180.0f;
    float ct = std::cos(turn), st = std::sin(turn);
    vertices_.clear();
    indices_.clear();
    vertices_.push_back({center, s, {0, 0}});
    for (int i = 0; i < kEllipseSegments; ++i) {
        float a = 2 * kPi * float(i) / kEllipseSegments;
        float x = std::cos(a) * radius.x, y = std::sin(a) * radius.y;
        vertices_.push_back({{center.x + x * ct - y * st, center.y + x * st + y * ct}, s, {0, 0}});
        indices_.push_back(0);
        indices_.push_back(1 + i);
        indices_.push_back(1 + (i + 1) % kEllipseSegments);
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
}

void SdlCanvas::texture(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, Color tint, double degrees,
                        const SDL_FPoint* center, SDL_RendererFlip flip, SDL_BlendMode blend) {
    if (!tex || tint.a <= 0 || dst.w == 0 || dst.h == 0) return;
    SDL_Color s = toSdl(tint);
    SDL_SetTextureColorMod(tex, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(tex, s.a);
    SDL_SetTextureBlendMode(tex, blend);
    if (degrees == 0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, tex, src, &dst);
    else SDL_RenderCopyExF(renderer_, tex, src, &dst, degrees, center, flip);
}

}  // namespace engine
