#pragma once
// The base of every UI widget: where it sits on its canvas, and whether it catches the pointer.
//
/// Layout (the anchored model): the parent rectangle is that of the nearest widget on an
/// ancestor object, or of the canvas. `anchorMin` and `anchorMax` are points of the parent
/// rectangle in 0..1 (origin bottom left); between them lies the anchor rectangle. The widget's
/// size is the anchor rectangle's size plus `sizeDelta`; its `pivot` (0..1 of its own size) sits
/// at the anchor rectangle's point `pivot`, moved by `anchoredPosition`. Offsets and sizes are in
/// reference pixels (canvas units). So anchors at one point with a size give a fixed-size box
/// that keeps its place relative to that point of the parent; anchors 0..1 with a sizeDelta of
/// 0 x 0 fill the parent.
///
/// A widget on the canvas's own object fills the canvas. Children of an object are laid out in
/// the rectangle of the object's first widget. The object's transform, rotation and scale play
/// no part. A widget is drawn and hit only below an enabled canvas, while it is enabled and its
/// object active.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class Canvas;

class Widget : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    /// Catches the pointer: blocks world taps and counts for the pointer-over-UI test.
    bool raycastTarget = false;

    /// Both anchors at one point of the parent (0..1): the widget is placed relative to it.
    void setAnchor(Vec2 point) { anchorMin = anchorMax = point; }

    /// The nearest canvas on this object or above, or null.
    Canvas* canvas() const;
    /// The rectangle in canvas units (reference pixels), origin at the canvas's bottom left.
    Rect rect() const;
    /// The rectangle this widget's layout gives inside a parent rectangle (canvas units).
    Rect layoutIn(const Rect& parent) const;
    /// The rectangle in screen pixels, origin bottom left.
    Rect screenRect() const;
    /// Screen pixels per canvas unit (font sizes and borders scale by it).
    float screenScale() const;

    void awake() override;
    static void describe(TypeBuilder<Widget>& type);
};

}  // namespace engine
