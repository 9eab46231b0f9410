#pragma once
// A slider: a value between a minimum and a maximum, dragged by the pointer along its
// rectangle, with content-written calls that receive the new value.
//
/// Contracts:
/// - The value always reads within [minValue, maxValue]. The calls in `onValueChanged` run, in
///   order and with the new value as their argument, whenever the value changes: by a drag or
///   by setValue. setValueWithoutNotify and content loading change it silently.
/// - A drag maps the pointer's position along the rectangle (in `direction`) to the value, from
///   the frame the pointer goes down on the slider until it goes up, wherever it wanders.
#include <vector>

#include "engine/core/EnumNames.hpp"
#include "engine/core/OperationCall.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
ENGINE_ENUM_NAMES(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2},
                  {"TopToBottom", 3})

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    SliderDirection direction = SliderDirection::LeftToRight;
    Color backgroundColor{0.8f, 0.8f, 0.8f, 1};
    Color fillColor{1, 1, 1, 1};
    Color handleColor{1, 1, 1, 1};
    /// The handle's extent along the slider, in reference pixels (across, it fills the slider).
    float handleSize = 20;
    std::vector<OperationCall> onValueChanged;

    float value() const;
    void setValue(float value);
    void setValueWithoutNotify(float value);
    /// The value as 0..1 of the range (0 for an empty range).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    /// The filled part of the slider's screen rectangle, from its start to the value.
    Rect fillScreenRect() const;
    /// The handle's screen rectangle, centred on the value.
    Rect handleScreenRect() const;

    void pointerDragged(Vec2 screenPoint) override;
    static void describe(TypeBuilder<Slider>& type);

private:
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    float clamped(float v) const;
    float value_ = 0;
};

}  // namespace engine
