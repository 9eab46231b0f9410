/*
 * Registers the overlay under its type name, so that its fields can be set by name and its alpha
 * read, or changed through the clamping setter.
 */
#include "engine/render/ScreenOverlay.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(ScreenOverlay)

void ScreenOverlay::describe(TypeBuilder<ScreenOverlay>& type) {
    type.field("color", &ScreenOverlay::color)
        .field("aboveUi", &ScreenOverlay::aboveUi)
        .field("sortingOrder", &ScreenOverlay::sortingOrder)
        .readable("alpha", &ScreenOverlay::alpha)
        .operation("setAlpha", &ScreenOverlay::setAlpha);
}

}  // namespace engine
