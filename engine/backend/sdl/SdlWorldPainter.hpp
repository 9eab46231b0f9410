#pragma once
// Paints the world's draw list through the main camera: sprites (pictures or plain shapes with
// labels), tile maps and particle effects in the list's order, then the global light, then the
// screen overlays below the UI (the order is the draw list's, engine/render/DrawList.hpp).
//
// A sprite's material look (engine/render/MaterialLook.hpp) shows as a 2D renderer can: fade as
// transparency, outline as a white rim, glow as its own colours added, hue shift as a tint,
// chromatic aberration as red and blue copies apart, negative as the inverted picture blended
// over; glitch, wave, hologram stripes and the warming-up posterize draw the sprite in
// horizontal slices, pushed sideways, banded or lit in steps; flicker dims it in some moments.
#include <SDL.h>

#include <cstdint>

#include <vector>

#include "engine/backend/sdl/PictureCache.hpp"
#include "engine/backend/sdl/WorldView.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/MaterialLook.hpp"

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

    void drawSprite(const SpriteRenderer& sprite, const MaterialLook& look, const WorldView& view);
    void drawParticles(const ParticleSystem& particles, const WorldView& view);
    void drawTilemap(Tilemap& tilemap, const WorldView& view);
    void drawLight(const GlobalLight2D& light);
    void drawOverlay(const ScreenOverlay& overlay);

    /// A colour as a material's look shows it: faded, and tinted by its hue shift (UI images too).
    static Color tinted(Color c, const MaterialLook& look);

private:
    /// One horizontal slice of a sprite on screen: its rows (from the sprite's top, in screen
    /// pixels), how far it is pushed sideways, and its opacity and light factors.
    struct Slice {
        float y0, y1;
        float dx;
        float alpha;
        float light;
    };
    /// The slices of a sprite `w` x `h` pixels in this look; empty when it is drawn whole.
    const std::vector<Slice>& slicesFor(const MaterialLook& look, float w, float h);
    void drawShape(const SpriteRenderer& sprite, const SDL_FRect& dst, SDL_FPoint pivot, float degrees,
                   const MaterialLook& look);
    void drawPicture(const SpriteRenderer& sprite, const PictureCache::Picture& picture, const SDL_Rect& src,
                     const SDL_FRect& dst, SDL_FPoint pivot, float degrees, SDL_RendererFlip flip,
                     const MaterialLook& look);
    SDL_Texture* makeRound(int size, bool soft);
    SDL_Texture* softDot();
    SDL_Texture* disc();
    SDL_Texture* whiteSquare();

    SdlCanvas& canvas_;
    PictureCache& pictures_;
    TextCache& texts_;
    std::vector<Slice> slices_;
    SDL_Texture* softDot_ = nullptr;      // particles without a picture
    SDL_Texture* disc_ = nullptr;         // ellipses
    SDL_Texture* whiteSquare_ = nullptr;  // turned rectangles
};

}  // namespace engine
