// Screen-space canvas scaling.
#include "engine/ui/Canvas.hpp"

#include <cmath>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/UiService.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas)

void Canvas::describe(TypeBuilder<Canvas>& type) {
    type.field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::awake() { UiService::of(engine()); }
void Canvas::onEnable() { UiService::of(engine()).add(*this); }
void Canvas::onDisable() { UiService::of(engine()).remove(*this); }

Vec2 Canvas::resolution() const {
    // Both sides must be positive; setting only one falls back to the content's resolution.
    if (referenceResolution.x > 0 && referenceResolution.y > 0) return referenceResolution;
    return engine().content().referenceResolution();
}

float Canvas::scale() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    Vec2 screen = engine().screenSize();
    Vec2 ref = resolution();
    // Guards the divisions and logarithms below, for instance while the screen has no size.
    if (screen.x <= 0 || screen.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1.0f;
    float logWidth = std::log2(screen.x / ref.x);
    float logHeight = std::log2(screen.y / ref.y);
    // Blending logarithms treats doubling and halving evenly. A 3200 x 600 screen on an 800 x 600
    // reference has ratios 4 and 1, logs 2 and 0; a match of 0.5 gives 1, so the scale is 2.
    return std::exp2(lerp(logWidth, logHeight, matchWidthOrHeight));
}

Rect Canvas::rect() const {
    Vec2 screen = engine().screenSize();
    // At scale 2, a 1600 pixel wide screen is 800 units wide.
    return {{0, 0}, screen / scale()};
}

}  // namespace engine
