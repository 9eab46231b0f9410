/*
 * Drives two material properties frame by frame, the fade while loop is off and the hue while it
 * is on. The run's manager picks the mode with setloop and rewinds with resetStatus, then each
 * update moves the chosen effect one step.
 */
#include "game/finale/ForeverRunGlitchMaterialHandler.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Image.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ForeverRunGlitchMaterialHandler)

namespace {
constexpr engine::MaterialPropertyId kFade = engine::Material::knownId("_FadeAmount");
constexpr engine::MaterialPropertyId kHue = engine::Material::knownId("_HsvShift");
}  // namespace

void ForeverRunGlitchMaterialHandler::describe(engine::TypeBuilder<ForeverRunGlitchMaterialHandler>& type) {
    using G = ForeverRunGlitchMaterialHandler;
    type.field("completedIntroAnimation", &G::completedIntroAnimation)
        .field("loop", &G::loop)
        .field("speed", &G::speed)
        .field("amount", &G::amount)
        .field("HUE_Value", &G::HUE_Value)
        .operation("resetStatus", &G::resetStatus)
        .operation("setloop", &G::setloop);
}

void ForeverRunGlitchMaterialHandler::start() {
    image = getComponent<engine::Image>();
    if (!material())
        engine().log().error("ForeverRunGlitchMaterialHandler on \"" + gameObject().path() +
                             "\": no Material to glitch with");
}

// The handler is reset by the run's manager before it first runs, so the material is looked up
// whenever it is needed.
engine::Material* ForeverRunGlitchMaterialHandler::material() {
    if (!mat) mat = getComponent<engine::Material>();
    return mat.get();
}

void ForeverRunGlitchMaterialHandler::resetStatus() {
    // The field and the material are rewound together, because the dissolve adds to amount but
    // tests the material's own fade. completedIntroAnimation is not cleared, so it says that some
    // dissolve has ended, not that the present one has.
    amount = -0.1f;
    HUE_Value = 0;
    if (engine::Material* m = material()) {
        m->setFloat(kFade, -0.1f);
        m->setFloat(kHue, 0);
    }
}

void ForeverRunGlitchMaterialHandler::setGlithEffects() {
    if (!gameObject().activeInHierarchy()) {
        resetStatus();
        return;
    }
    engine::Material* m = material();
    if (!m) return;
    if (!loop) {
        if (m->getFloat(kFade) < 1) {
            // Scaled by frame time: at the default speed of 2, the 1.1 from -0.1 to 1 takes 0.55
            // seconds at any frame rate.
            amount += speed * engine().time().deltaTime();
            m->setFloat(kFade, amount);
        }
        // The last step can overshoot, say from 0.98 to 1.01, so the first completed dissolve is
        // set to exactly 1.
        if (m->getFloat(kFade) >= 1 && !completedIntroAnimation) {
            completedIntroAnimation = true;
            m->setFloat(kFade, 1);
        }
        return;
    }
    // A triangle wave of game time: up for one second, down for the next.
    double folded = std::fmod(engine().time().time(), 2.0);
    // At time 3.25 the remainder is 1.25, which folds to 0.75 and gives a hue of 270 degrees.
    float p = float(folded <= 1 ? folded : 2 - folded);
    HUE_Value = 0 + 360 * p;
    m->setFloat(kHue, HUE_Value);
}

}  // namespace game
