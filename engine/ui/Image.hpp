#pragma once
// A coloured rectangle on a canvas, optionally showing a picture; with a fill amount below 1
// only its left part shows (health and progress bars).
#include <string>

#include "engine/ui/Widget.hpp"

namespace engine {

class Image : public Widget {
public:
    Image() { raycastTarget = true; }

    Color color{1, 1, 1, 1};
    /// A picture of the content folder (tinted by `color`); empty: a plain rectangle.
    std::string picture;
    /// 0..1 of the width shown, from the left.
    float fillAmount = 1;

    void setFillAmount(float amount) { fillAmount = clamp01(amount); }
    /// The part of the screen rectangle that shows.
    Rect filledScreenRect() const;

    static void describe(TypeBuilder<Image>& type);
};

}  // namespace engine
