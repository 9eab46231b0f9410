#pragma once
// The glitch background of the escape run (a UI image with a material): shown, it dissolves away
// in about half a second; in loop mode it stays and cycles its hue round the colour circle and
// back every two seconds.
#include "engine/core/Component.hpp"

namespace engine {
class Image;
class Material;
}  // namespace engine

namespace game {

class ForeverRunGlitchMaterialHandler : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Material> mat;
    /// The dissolve has reached its end once.
    bool completedIntroAnimation = false;
    /// Colour cycle instead of the dissolve.
    bool loop = false;
    /// Dissolve speed per second.
    float speed = 2;
    float amount = -0.1f;
    /// Hue shift in degrees.
    float HUE_Value = 0;

    void start() override;
    void update() override { setGlithEffects(); }

    /// Back to the start of a dissolve, with no hue shift.
    void resetStatus();
    void setloop(bool flag) { loop = flag; }
    /// One frame of the dissolve or of the colour cycle.
    void setGlithEffects();

    static void describe(engine::TypeBuilder<ForeverRunGlitchMaterialHandler>& type);

private:
    engine::Material* material();
};

}  // namespace game
