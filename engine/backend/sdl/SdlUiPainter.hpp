#pragma once
// Draws the UI over the world: every widget below an enabled canvas, back to front, each kind
// by its own function (panels and images, buttons with their selected look, sliders, text).
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

struct SDL_FRect;

namespace engine {

struct MaterialLook;

class Engine;
class SdlCanvas;
class PictureCache;
class TextCache;
class Widget;
class Image;
class Button;
class Slider;
class Text;
struct Rect;

class SdlUiPainter {
public:
    SdlUiPainter(SdlCanvas& canvas, PictureCache& pictures, TextCache& texts)
        : canvas_(canvas), pictures_(pictures), texts_(texts) {}

    void draw(Engine& engine);

    void drawImage(const Image& image);
    void drawButton(const Button& button);
    void drawSlider(const Slider& slider);
    void drawText(const Text& text);

private:
    /// A screen rectangle (origin bottom left) in SDL's coordinates.
    SDL_FRect toSdl(const Rect& r) const;
    /// A picture (tinted) or, without one, a plain rectangle, into `r`; `fill` is the share of
    /// the width shown from the left.
    void drawBox(const Rect& r, const std::string& picture, Color color, float fill = 1);
    /// The same for the band of `r` between `bottom` and `top` (0..1 up its height).
    void drawBoxPart(const Rect& r, const std::string& picture, Color color, float fill, float bottom, float top);
    /// An image whose material's "_PosterizeGamma" is above its resting value: a screen coming on.
    void drawWarmingUp(const Image& image, Color color, float fill, const MaterialLook& look);

    SdlCanvas& canvas_;
    PictureCache& pictures_;
    TextCache& texts_;
    std::vector<Widget*> widgets_;  // reused every frame
};

}  // namespace engine
