#pragma once
// A screen-space canvas: the root of a tree of widgets, laid out in reference pixels and scaled
// to the real screen.
//
/// Contracts:
/// - The canvas covers the whole screen. Its unit is the reference pixel: with
///   ScaleWithScreenSize, one unit is `scale()` screen pixels, where the scale blends (in log
///   space) between the width ratio and the height ratio of screen to reference resolution by
///   `matchWidthOrHeight` (0: match the width, 1: the height, 0.5: between); with
///   ConstantPixelSize it is `scaleFactor`.
/// - A reference resolution of 0 x 0 means the content's `referenceResolution`.
/// - Canvases are drawn and hit in `sortingOrder` (higher on top); among equals, the one enabled
///   later is on top (for a loaded scene, the later in the file). A canvas below another
///   canvas's object is a canvas of its own.
#include "engine/core/Component.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
ENGINE_ENUM_NAMES(CanvasScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1})

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{0, 0};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;
    int sortingOrder = 0;

    /// The reference resolution in use (the content's when the field is 0 x 0).
    Vec2 resolution() const;
    /// Screen pixels per canvas unit.
    float scale() const;
    /// The canvas's rectangle in canvas units: the whole screen, origin bottom left.
    Rect rect() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Canvas>& type);
};

}  // namespace engine
