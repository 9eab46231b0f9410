// Anchored layout of widgets.
#include "engine/ui/Widget.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiService.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Widget)

void Widget::describe(TypeBuilder<Widget>& type) {
    type.field("anchorMin", &Widget::anchorMin)
        .field("anchorMax", &Widget::anchorMax)
        .field("anchoredPosition", &Widget::anchoredPosition)
        .field("sizeDelta", &Widget::sizeDelta)
        .field("pivot", &Widget::pivot)
        .field("raycastTarget", &Widget::raycastTarget);
}

namespace {

Vec2 scaled(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// The rectangle children of `o` are laid out in: its first widget's, or its canvas's, or the
// screen's at one unit per pixel above every canvas.
Rect layoutRectOf(const GameObject* o, const Engine& engine) {
    // Starts at the object it is given and climbs. The widget is asked before the canvas, and its
    // rect() climbs on in the same way until a canvas or the top ends it.
    for (; o; o = o->parent()) {
        if (Widget* w = o->getComponent<Widget>()) return w->rect();
        if (Canvas* c = o->getComponent<Canvas>()) return c->rect();
    }
    return {{0, 0}, engine.screenSize()};
}

}  // namespace

// The result is dropped: the call is here just to ask the engine for its UiService once a widget
// wakes.
void Widget::awake() { UiService::of(engine()); }

Canvas* Widget::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

Rect Widget::rect() const {
    if (Canvas* own = gameObject().getComponent<Canvas>()) return own->rect();
    // Starting at the parent object keeps two widgets on one object from being laid out inside
    // each other.
    return layoutIn(layoutRectOf(gameObject().parent(), engine()));
}

// On one axis, with a parent of 0..800, both anchors and the pivot at 0.5, a sizeDelta of 100 and
// a position of 10: the pivot lands at 410 and the result is 360..460.
Rect Widget::layoutIn(const Rect& parent) const {
    Vec2 span = parent.size();
    Vec2 aMin = parent.min + scaled(span, anchorMin);
    Vec2 aMax = parent.min + scaled(span, anchorMax);
    Vec2 size = aMax - aMin + sizeDelta;
    // A sizeDelta more negative than the anchor span gives an empty rectangle, not one with max
    // below min.
    size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    Vec2 pivotAt = aMin + scaled(aMax - aMin, pivot) + anchoredPosition;
    Vec2 min = pivotAt - scaled(size, pivot);
    return {min, min + size};
}

float Widget::screenScale() const {
    Canvas* c = canvas();
    return c ? c->scale() : 1.0f;
}

Rect Widget::screenRect() const {
    Rect r = rect();
    float s = screenScale();
    return {r.min * s, r.max * s};
}

}  // namespace engine
