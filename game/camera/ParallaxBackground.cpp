/*
 * Ties a layer's x to the camera object's x in each physics step; without a camera object it warns
 * once at start and the layer stays where it is.
 */
#include "game/camera/ParallaxBackground.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ParallaxBackground)

void ParallaxBackground::describe(engine::TypeBuilder<ParallaxBackground>& type) {
    type.field("cameraTransform", &ParallaxBackground::cameraTransform)
        .field("scrollSpeed", &ParallaxBackground::scrollSpeed);
}

void ParallaxBackground::awake() {
    if (!game) game = Game::find(engine());
}

void ParallaxBackground::start() {
    engine().log().info("INiciou o background");
    if (!cameraTransform)
        engine().log().warning("ParallaxBackground \"" + gameObject().path() + "\": no cameraTransform set");
}

void ParallaxBackground::fixedUpdate() {
    engine::GameObject* c = cameraTransform.get();
    if (!c) return;
    // The new x comes from the camera's absolute x, not from its movement, so the layer's own x is
    // overwritten: camera x 10 with scrollSpeed 0.5 puts it at 5.
    engine::Vec3 own = transform().position();
    transform().setPosition(engine::Vec3{c->transform().position().x * scrollSpeed, own.y, own.z});
}

}  // namespace game
