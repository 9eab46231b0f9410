/*
 * Runs a one-time ramp on the material beside it: update writes the falling `amount` into the
 * material until the value reads 0.1 or less, then raises a flag once.
 */
#include "game/camera/MonitorMenuMaterialHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Image.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(MonitorMenuMaterialHandler)

namespace {
constexpr engine::MaterialPropertyId kGamma = engine::Material::knownId("_PosterizeGamma");
}

void MonitorMenuMaterialHandler::describe(engine::TypeBuilder<MonitorMenuMaterialHandler>& type) {
    type.field("completedIntroAnimation", &MonitorMenuMaterialHandler::completedIntroAnimation)
        .field("speed", &MonitorMenuMaterialHandler::speed)
        .field("amount", &MonitorMenuMaterialHandler::amount);
}

void MonitorMenuMaterialHandler::start() {
    image = getComponent<engine::Image>();
    mat = getComponent<engine::Material>();
}

void MonitorMenuMaterialHandler::update() {
    if (!mat) return;
    if (mat->getFloat(kGamma) > 0.1f) {
        amount -= speed * engine().time().deltaTime();
        mat->setFloat(kGamma, amount);
    }
    // The value is read again after the write, so the frame that crosses 0.1 also ends the ramp,
    // and the small overshoot is replaced by exactly 0.1. With speed 2 and amount 10 this takes
    // about (10 - 0.1) / 2 = 4.95 seconds.
    if (mat->getFloat(kGamma) <= 0.1f && !completedIntroAnimation) {
        completedIntroAnimation = true;
        mat->setFloat(kGamma, 0.1f);
    }
}

}  // namespace game
