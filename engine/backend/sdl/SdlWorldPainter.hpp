#pragma once
// Paints the world's draw list through the main camera: sprites (pictures or plain shapes with
// labels), tile maps and particle effects in the list's order, then the global light, then the
// screen overlays below the UI (the order is the draw list's, engine/render/DrawList.hpp). Material properties show as a 2D renderer can:
// fade as transparency, outline as a white rim, glow and hue shift as tints, glitch and
// chromatic aberration as small offsets.
#include <SDL.h>

#include <cstdint>

#include "engine/backend/sdl/PictureCache.hpp"
#include "engine/backend/sdl/WorldView.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class DrawList;
class SdlCanvas;
class TextCache;
class SpriteRenderer;
class ParticleSystem;
class Tilemap;
class GlobalLight2D;
class ScreenOverlay;
class Material;

class SdlWorldPainter {
public:
    SdlWorldPainter(SdlCanvas& canvas, PictureCache& pictures, TextCache& texts);
    ~SdlWorldPainter();
    SdlWorldPainter(const SdlWorldPainter&) = delete;
    SdlWorldPainter& operator=(const SdlWorldPainter&) = delete;

    /// The world and the light, once per frame.
    void drawWorld(const DrawList& list, const WorldView& view);
    /// The overlays below the UI (`aboveUi` false) or above it.
    void drawOverlays(const DrawList& list, bool aboveUi);

    void drawSprite(const SpriteRenderer& sprite, const WorldView& view);
    void drawParticles(const ParticleSystem& particles, const WorldView& view);
    void drawTilemap(Tilemap& tilemap, const WorldView& view);
    void drawLight(const GlobalLight2D& light);
    void drawOverlay(const ScreenOverlay& overlay);

private:
    /// The look a material gives, read once per sprite.
    struct Look {
        float opacity = 1;
        float outline = 0;
        float glow = 0;
        float hue = 0;
        float glitch = 0;
        float aberration = 0, aberrationAlpha = 0;
    };
    static Look lookOf(const Material* material);
    static Color tinted(Color c, const Look& look);
    void drawShape(const SpriteRenderer& sprite, const SDL_FRect& dst, SDL_FPoint pivot, float degrees,
                   const Look& look);
    void drawPicture(const SpriteRenderer& sprite, const PictureCache::Picture& picture, const SDL_Rect& src,
                     const SDL_FRect& dst,
                     SDL_FPoint pivot, float degrees, SDL_RendererFlip flip, const Look& look);
    SDL_Texture* makeRound(int size, bool soft);
    SDL_Texture* softDot();
    SDL_Texture* disc();
    SDL_Texture* whiteSquare();

    SdlCanvas& canvas_;
    PictureCache& pictures_;
    TextCache& texts_;
    std::uint64_t frame_ = 0;
    SDL_Texture* softDot_ = nullptr;      // particles without a picture
    SDL_Texture* disc_ = nullptr;         // ellipses
    SDL_Texture* whiteSquare_ = nullptr;  // turned rectangles
};

}  // namespace engine
