// Slider value, drag and value-changed calls.
#include "engine/ui/Slider.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Slider)

void Slider::describe(TypeBuilder<Slider>& type) {
    type.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("backgroundColor", &Slider::backgroundColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor)
        .field("handleSize", &Slider::handleSize)
        .field("onValueChanged", &Slider::onValueChanged)
        .operation("setValue", &Slider::setValue)
        .operation("setValueWithoutNotify", &Slider::setValueWithoutNotify);
}

float Slider::clamped(float v) const {
    // The limits may be given in reverse, such as 10 to 0, but std::clamp requires the lower one
    // first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    return std::clamp(v, lo, hi);
}

// Clamped on reading too, since value_ can be filled as a plain field and the limits can change
// after it was set.
float Slider::value() const { return clamped(value_); }

void Slider::setValueWithoutNotify(float v) { value_ = clamped(v); }

void Slider::setValue(float v) {
    float before = value();
    value_ = clamped(v);
    // Compared with the clamped old value: in a range of 0 to 10, setting 12 when the value is
    // already 10 makes no calls.
    if (value_ == before) return;
    const float now = value_;  // a call may set the value again; each call sees this change
    for (std::size_t i = 0; i < onValueChanged.size(); ++i)
        if (onValueChanged[i]) onValueChanged[i].invoke(engine(), now);
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    // Works for reversed limits as well: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    // Equal limits would divide by zero, so they give 0.
    return range == 0 ? 0.0f : clamp01((value() - minValue) / range);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * clamp01(t)); }

Rect Slider::fillScreenRect() const {
    Rect r = screenRect();
    float t = normalizedValue();
    if (horizontal()) {
        float w = (r.max.x - r.min.x) * t;
        // A reversed slider fills from the maximum edge, so its minimum edge is the one that
        // moves.
        if (reversed()) r.min.x = r.max.x - w;
        else r.max.x = r.min.x + w;
    } else {
        float h = (r.max.y - r.min.y) * t;
        if (reversed()) r.min.y = r.max.y - h;
        else r.max.y = r.min.y + h;
    }
    return r;
}

Rect Slider::handleScreenRect() const {
    Rect r = screenRect();
    Rect fill = fillScreenRect();
    // handleSize is scaled to screen pixels and halved, since the handle is centred on the moving
    // edge of the fill; at either end half of it sticks out.
    float half = handleSize * screenScale() * 0.5f;
    if (horizontal()) {
        float at = reversed() ? fill.min.x : fill.max.x;
        r.min.x = at - half;
        r.max.x = at + half;
    } else {
        float at = reversed() ? fill.min.y : fill.max.y;
        r.min.y = at - half;
        r.max.y = at + half;
    }
    return r;
}

void Slider::pointerDragged(Vec2 p) {
    if (!interactable) return;
    Rect r = screenRect();
    // A rectangle without length gives 0 instead of a division by zero.
    float t = horizontal() ? (r.max.x > r.min.x ? (p.x - r.min.x) / (r.max.x - r.min.x) : 0.0f)
                           : (r.max.y > r.min.y ? (p.y - r.min.y) / (r.max.y - r.min.y) : 0.0f);
    t = clamp01(t);
    // Mirrors the position to agree with fillScreenRect(): on a reversed slider, a pointer at 0.25
    // of the length sets 0.75.
    setNormalizedValue(reversed() ? 1 - t : t);
}

}  // namespace engine
