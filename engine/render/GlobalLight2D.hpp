#pragma once
// The light of the whole scene: the backend multiplies the world's colours (not the UI's) by
// colour × intensity. Without one the world is drawn as it is; with several, the first active
// one in scene order counts.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class GlobalLight2D : public Component {
public:
    float intensity = 1;
    Color color{1, 1, 1, 1};

    void setIntensity(float value) { intensity = value < 0 ? 0 : value; }
    /// What the world's colours are multiplied by: colour × intensity, clamped to 0..1.
    Color tint() const;

    static void describe(TypeBuilder<GlobalLight2D>& type);
};

}  // namespace engine
