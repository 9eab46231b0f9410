#pragma once
// Short effects copied from templates (a muzzle flash, a hit, an explosion): played where they
// happen, and put away once their particles are over.
#include <string_view>

#include "engine/core/Math.hpp"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game::effects {

/// Seconds an effect copy plays: its own particle effect's length and longest particle life, or
/// else its first child's; 0 without either.
float length(const engine::GameObject& effect);

/// A copy of the effect template at `position`, turned by `rotation` degrees, playing from its
/// start; back in the pool when it is over. Null (logged) for a missing template.
engine::GameObject* play(engine::Engine& engine, std::string_view templateName, engine::Vec3 position, float rotation);

}  // namespace game::effects
