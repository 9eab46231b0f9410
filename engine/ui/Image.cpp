// Image widget: colour, picture and fill.
#include "engine/ui/Image.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image)

void Image::describe(TypeBuilder<Image>& type) {
    type.base<Widget>()
        .field("color", &Image::color)
        .field("picture", &Image::picture)
        .field("fillAmount", &Image::fillAmount)
        .operation("setFillAmount", &Image::setFillAmount);
}

Rect Image::filledScreenRect() const {
    Rect r = screenRect();
    // Clamped again because fillAmount can be written without setFillAmount(). A rectangle from
    // 100 to 300 at 0.25 shows 100 to 150.
    r.max.x = r.min.x + (r.max.x - r.min.x) * clamp01(fillAmount);
    return r;
}

}  // namespace engine
