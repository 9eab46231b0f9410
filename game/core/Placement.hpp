#pragma once
// Moving an object to a world position only when that moves it. A transform write tells
// physics, the cameras and every child that something moved, whatever was written; behaviours
// that steer an object every frame (a patrol at its turn, a background layer behind a camera
// that barely moved) write the same place over and over.
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"

namespace game {

/// Puts `t` at the world position `world`, as Transform::setPosition does, unless its local
/// position would stay as it is. True when it moved.
inline bool placeAt(engine::Transform& t, engine::Vec3 world) {
    engine::GameObject* parent = t.gameObject().parent();
    engine::Vec3 local = parent ? parent->transform().worldToLocal(world) : world;
    if (local == t.localPosition()) return false;
    t.setLocalPosition(local);
    return true;
}

}  // namespace game
