/*
 * Turns its object at a steady speed: z is a real rotation, while x and y are only counted as
 * angles and shown by scaling the object with their cosines. start must run first, because the
 * scale it stores is the size each later frame is worked out from.
 */
#include "game/camera/RotateInTime.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(RotateInTime)

void RotateInTime::describe(engine::TypeBuilder<RotateInTime>& type) {
    using R = RotateInTime;
    type.field("speedX", &R::speedX)
        .field("speedY", &R::speedY)
        .field("speedZ", &R::speedZ)
        .field("deltaRotationX", &R::deltaRotationX)
        .field("deltaRotationY", &R::deltaRotationY)
        .field("deltaRotationZ", &R::deltaRotationZ)
        .readable("rotationX", &R::rotationX)
        .readable("rotationY", &R::rotationY);
}

void RotateInTime::start() { baseScale_ = transform().localScale(); }

void RotateInTime::update() {
    float dt = engine().time().deltaTime();
    deltaRotationX = dt * speedX;
    deltaRotationY = dt * speedY;
    deltaRotationZ = dt * speedZ;
    if (deltaRotationZ != 0) transform().setLocalRotation(std::fmod(transform().localRotation() + deltaRotationZ, 360.0f));
    // A turn about z alone leaves here and never writes the scale.
    if (deltaRotationX == 0 && deltaRotationY == 0) return;
    rotationX_ = std::fmod(rotationX_ + deltaRotationX, 360.0f);
    rotationY_ = std::fmod(rotationY_ + deltaRotationY, 360.0f);
    constexpr float kRadians = 3.14159265f / 180.0f;
    // Seen from the front, a card turning about its upright axis narrows to an edge and comes
    // back mirrored.
    engine::Vec3 s = baseScale_;
    // Worked out from the stored scale, not the current one, so the cosines do not multiply up
    // from frame to frame. At 60 degrees about y the width is half, at 90 about zero, and at 180
    // it is full but mirrored.
    s.x *= std::cos(rotationY_ * kRadians);
    s.y *= std::cos(rotationX_ * kRadians);
    transform().setLocalScale(s);
}

}  // namespace game
