/*
 * Moves its object to the middle of the main camera's view, once from start and again whenever the
 * operation is called. Without a main camera the panel stays where the level put it.
 */
#include "game/minigames/Scaler.hpp"

#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Scaler)

void Scaler::describe(engine::TypeBuilder<Scaler>& type) {
    type.field("debugData", &Scaler::debugData)
        .field("distanceFromCamera", &Scaler::distanceFromCamera)
        .operation("changePuzzleToCenter", &Scaler::changePuzzleToCenter);
}

void Scaler::changePuzzleToCenter() {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return;
    engine::Vec3 centre = camera->viewportToWorld({0.5f, 0.5f, 0});
    // Takes only x and y from the camera; the panel's depth becomes 0.
    transform().setPosition({centre.x, centre.y, 0});
    if (debugData)
        engine().log().info("Scaler: panel centred at " + std::to_string(centre.x) + ", " + std::to_string(centre.y));
}

}  // namespace game
