#pragma once
// The few drawing operations the painters need, in screen pixels with SDL's origin (top left):
// filled rectangles and their borders, tinted textures (turned, mirrored, blended). Shapes other
// than upright rectangles are drawn as tinted pictures of a disc or a square.
#include <SDL.h>

#include "engine/core/Math.hpp"

namespace engine {

class PrescaledTextures;

class SdlCanvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer) : renderer_(renderer) {}

    SDL_Renderer* renderer() const { return renderer_; }
    /// Screen size in pixels; set by the frame.
    Vec2 size() const { return size_; }
    void setSize(Vec2 size) { size_ = size; }

    static SDL_Color toSdl(Color c);

    void fillRect(const SDL_FRect& r, Color c, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    /// A rectangle's border, `thickness` pixels wide, drawn inside it.
    void outlineRect(const SDL_FRect& r, float thickness, Color c);
    /// A texture (or part of it) into `dst`, tinted and faded by `tint`; turned by `degrees`
    /// (clockwise on screen) about `center`, a point of `dst`.
    void texture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, Color tint,
                 double degrees = 0, const SDL_FPoint* center = nullptr,
                 SDL_RendererFlip flip = SDL_FLIP_NONE, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);

    /// The same for a texture that lives as long as the renderer (a picture): with copies at
    /// their drawn size (see setPrescaled), it is blitted one to one.
    void picture(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, Color tint, double degrees = 0,
                 const SDL_FPoint* center = nullptr, SDL_RendererFlip flip = SDL_FLIP_NONE,
                 SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    /// Rows [y0, y1) of the same drawing (unturned), counted in pixels from the top of `dst`,
    /// pushed `dx` pixels sideways: one slice of a sprite that sways, glitches or is striped.
    /// From the copy at size when there is one, so each slice is a plain blit.
    void picturePart(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, float y0, float y1, float dx,
                     Color tint, SDL_RendererFlip flip = SDL_FLIP_NONE, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    /// Copies at size for pictures; for the software renderer, which stretches slowly.
    void setPrescaled(PrescaledTextures* copies) { prescaled_ = copies; }

    /// Draws nothing when the rectangle lies wholly off the screen.
    bool visible(const SDL_FRect& r) const {
        return r.x < size_.x && r.y < size_.y && r.x + r.w > 0 && r.y + r.h > 0;
    }

private:
    /// Cuts an unturned stretched drawing to the screen's part of it (whole source pixels, so
    /// it samples as it would have). False when none of it is on the screen.
    bool cutToScreen(SDL_Rect& src, SDL_FRect& dst, SDL_RendererFlip flip) const;

    SDL_Renderer* renderer_;
    PrescaledTextures* prescaled_ = nullptr;
    Vec2 size_{};
};

}  // namespace engine
