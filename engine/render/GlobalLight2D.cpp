/*
 * Exposes the scene light to content and scripts, and reduces its intensity and colour to one
 * opaque multiplier.
 */
#include "engine/render/GlobalLight2D.hpp"

#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(GlobalLight2D)

void GlobalLight2D::describe(TypeBuilder<GlobalLight2D>& type) {
    type.field("intensity", &GlobalLight2D::intensity)
        .field("color", &GlobalLight2D::color)
        .operation("setIntensity", &GlobalLight2D::setIntensity);
}

Color GlobalLight2D::tint() const {
    // The field can be set without going through setIntensity(), so negatives are floored here as
    // well. Intensity 2 with red 0.6 gives 1.2, clamped to 1.
    float i = intensity < 0 ? 0 : intensity;
    return {clamp01(color.r * i), clamp01(color.g * i), clamp01(color.b * i), 1};
}

}  // namespace engine
