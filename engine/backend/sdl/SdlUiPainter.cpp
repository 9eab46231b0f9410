/*
 * Draws the widgets that UiService hands over, in the order given, by finding out the kind of each
 * and turning it into rectangles, pictures and text on the canvas. Widget rectangles have their
 * origin at the bottom left, and toSdl flips them before they are drawn. Images and buttons go
 * through drawBox to drawBoxPart, which can also paint a single horizontal band; the warming-up
 * look is built from such bands.
 */
#include "engine/backend/sdl/SdlUiPainter.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/PictureCache.hpp"
#include "engine/backend/sdl/SdlCanvas.hpp"
#include "engine/backend/sdl/SdlWorldPainter.hpp"
#include "engine/backend/sdl/TextCache.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialLook.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiService.hpp"

namespace engine {

namespace {
// The warming-up look lights an image in this many horizontal bands, one after another.
constexpr int kWarmUpBands = 16;
}  // namespace

void SdlUiPainter::draw(Engine& engine) {
    widgets_.clear();
    UiService::of(engine).collectWidgets(widgets_);
    for (Widget* w : widgets_) {
        // Most derived kinds first: a panel is an image, a button and a slider are selectables.
        if (auto* slider = dynamic_cast<Slider*>(w)) drawSlider(*slider);
        else if (auto* button = dynamic_cast<Button*>(w)) drawButton(*button);
        else if (auto* text = dynamic_cast<Text*>(w)) drawText(*text);
        else if (auto* image = dynamic_cast<Image*>(w)) drawImage(*image);
    }
}

// The top edge becomes y: on a canvas 720 high, a rectangle from y 100 to 150 gets y = 720 - 150 =
// 570 and height 50.
SDL_FRect SdlUiPainter::toSdl(const Rect& r) const {
    return {r.min.x, canvas_.size().y - r.max.y, r.max.x - r.min.x, r.max.y - r.min.y};
}

void SdlUiPainter::drawBox(const Rect& r, const std::string& picture, Color color, float fill) {
    drawBoxPart(r, picture, color, fill, 0, 1);
}

// `bottom` and `top` count upwards while SDL's y runs down, hence the 1 - top. A box 200 high at y
// 100 with the band 0.25 to 0.5 gives y = 100 + 200 * 0.5 = 200 and height 50; from a picture 64
// high it takes the 16 rows starting at row 32.
void SdlUiPainter::drawBoxPart(const Rect& r, const std::string& picture, Color color, float fill, float bottom,
                               float top) {
    SDL_FRect whole = toSdl(r);
    if (whole.w <= 0 || whole.h <= 0) return;
    SDL_FRect dst{whole.x, whole.y + whole.h * (1 - top), whole.w, whole.h * (top - bottom)};
    if (dst.h <= 0 || !canvas_.visible(dst)) return;
    const PictureCache::Picture* p = picture.empty() ? nullptr : pictures_.get(picture);
    if (!p) {
        canvas_.fillRect(dst, color);
        return;
    }
    // The picture's rows run down from its top, as the screen's do.
    int y0 = int(std::lround(float(p->height) * (1 - top))), y1 = int(std::lround(float(p->height) * (1 - bottom)));
    // `fill` cuts only the source: at 0.5 the left 32 columns of a picture 64 wide are stretched
    // over the whole target. So `r` must already be the filled part of the widget, or the picture
    // is distorted.
    SDL_Rect src{0, y0, std::max(1, int(std::lround(float(p->width) * clamp01(fill)))), std::max(1, y1 - y0)};
    canvas_.picture(p->texture, src, dst, color);
}

void SdlUiPainter::drawImage(const Image& image) {
    float fill = clamp01(image.fillAmount);
    if (fill <= 0) return;
    Color color = image.color;
    const Material* m = image.getComponent<Material>();
    if (!m) {
        drawBox(image.filledScreenRect(), image.picture, color, fill);
        return;
    }
    // A material on the image fades it, turns its hue and warms it up as it does a sprite.
    MaterialLook look = MaterialLook::of(m, 0, 0);
    color = SdlWorldPainter::tinted(color, look);
    if (look.posterized()) {
        drawWarmingUp(image, color, fill, look);
        return;
    }
    drawBox(image.filledScreenRect(), image.picture, color, fill);
}

void SdlUiPainter::drawWarmingUp(const Image& image, Color color, float fill, const MaterialLook& look) {
    Rect r = image.filledScreenRect();
    for (int i = 0; i < kWarmUpBands; ++i) {
        float bottom = float(i) / kWarmUpBands, top = float(i + 1) / kWarmUpBands;
        // The argument is the band's distance from the middle, near 0 there and near 1 at the
        // edges: the lowest band gives |0 + 1/16 - 1| = 0.9375.
        float light = look.warmUpLight(std::fabs(bottom + top - 1));
        // A screen that is off is dark, not see-through.
        Color band{color.r * light, color.g * light, color.b * light, color.a};
        drawBoxPart(r, image.picture, band, fill, bottom, top);
    }
}

void SdlUiPainter::drawButton(const Button& button) {
    drawBox(button.screenRect(), button.currentPicture(), button.currentColor());
}

void SdlUiPainter::drawSlider(const Slider& slider) {
    canvas_.fillRect(toSdl(slider.screenRect()), slider.backgroundColor);
    canvas_.fillRect(toSdl(slider.fillScreenRect()), slider.fillColor);
    SDL_FRect handle = toSdl(slider.handleScreenRect());
    canvas_.fillRect(handle, slider.handleColor);
    // A thin dark rim keeps a white handle visible on a white fill.
    float rim = std::max(1.0f, std::round(slider.screenScale()));
    canvas_.outlineRect(handle, rim, Color{0, 0, 0, 0.35f * slider.handleColor.a});
}

void SdlUiPainter::drawText(const Text& text) {
    if (text.text().empty() || text.color.a <= 0) return;
    SDL_FRect r = toSdl(text.screenRect());
    // The scale goes into the glyph size, not into the drawing: size 18 at scale 1.5 asks for 27
    // pixels, and the texture is then drawn one to one.
    int px = int(std::lround(text.fontSize * text.screenScale()));
    if (px <= 0) return;
    auto align = text.horizontalAlign == HorizontalAlign::Center  ? TextCache::Align::Center
                 : text.horizontalAlign == HorizontalAlign::Right ? TextCache::Align::Right
                                                                   : TextCache::Align::Left;
    int wrap = text.wrap ? std::max(1, int(std::floor(r.w))) : 0;
    // The colour is no part of the request; it is applied when drawing, so a fading text asks for
    // the same texture.
    const TextCache::Text* t = texts_.get(text.text(), px, text.bold, wrap, align);
    if (!t) return;
    // `align` sets the lines against each other inside the texture; here the texture is placed in
    // the widget as a block. Text larger than the widget overhangs evenly when centred.
    float x = r.x, y = r.y;
    float w = float(t->width), h = float(t->height);
    if (text.horizontalAlign == HorizontalAlign::Center) x += (r.w - w) / 2;
    else if (text.horizontalAlign == HorizontalAlign::Right) x += r.w - w;
    if (text.verticalAlign == VerticalAlign::Middle) y += (r.h - h) / 2;
    else if (text.verticalAlign == VerticalAlign::Bottom) y += r.h - h;
    // Whole pixels keep glyphs sharp.
    SDL_FRect dst{std::round(x), std::round(y), w, h};
    if (canvas_.visible(dst)) canvas_.texture(t->texture, nullptr, dst, text.color);
}

}  // namespace engine
