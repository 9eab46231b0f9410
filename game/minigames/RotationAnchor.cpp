/*
 * Tracks a press on the button through movingObject: a press inside the button's sprite sets it, a
 * held pointer logs the rotation each frame, and a release clears it.
 */
#include "game/minigames/RotationAnchor.hpp"

#include <cstdio>

#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(RotationAnchor)

void RotationAnchor::describe(engine::TypeBuilder<RotationAnchor>& type) {
    using R = RotationAnchor;
    type.field("button", &R::button)
        .field("jigsaw", &R::jigsaw)
        .field("movingObject", &R::movingObject)
        .field("buttonRadius", &R::buttonRadius)
        .field("RotationSpeed", &R::RotationSpeed);
}

void RotationAnchor::start() {
    // Replaces the level's buttonRadius with the measured distance: an anchor at (0, 0) and a
    // button at (3, 4) give 5. Without a button the given value stays.
    if (button) buttonRadius = engine::distance(transform().position(), button->transform().position());
}

void RotationAnchor::update() {
    const engine::Input& in = engine().input();
    if (in.pointerDown() && button) {
        engine::Camera* camera = engine::Camera::main(engine());
        auto* sprite = button->getComponent<engine::SpriteRenderer>();
        if (camera && sprite) {
            engine::Vec2 p = camera->screenToWorld(in.pointerPosition()).xy();
            // Only the press itself is tested, so the pointer may then leave the button and the
            // logging goes on until release.
            if (sprite->bounds().contains(engine::Vec3{p, 0})) movingObject = true;
        }
    }
    if (in.pointerHeld() && movingObject) {
        char line[48];
        std::snprintf(line, sizeof line, "ROTATION: %g", double(transform().rotation()));
        engine().log().info(line);
    }
    if (in.pointerUp()) movingObject = false;
}

}  // namespace game
