#pragma once
// Reaching a component by its object's name and its type name, for the calls whose target is
// another subsystem's controller that a scene may not have (the room's mission keeper, the
// finale's ending). An absent object or component makes every call here do nothing; a component
// that is there but lacks the field or operation is reported, since that is a real mismatch.
#include <optional>
#include <string_view>

#include "engine/core/Value.hpp"

namespace engine {
class Component;
class Engine;
class GameObject;
}  // namespace engine

namespace game::named {

/// The first component of type `typeName` on the active object at `path`, or null.
engine::Component* component(engine::Engine& engine, std::string_view path, std::string_view typeName);
/// The first component of type `typeName` on `object`, or null.
engine::Component* component(engine::GameObject* object, std::string_view typeName);
/// The first active component of that type anywhere in the scene, or null.
engine::Component* first(engine::Engine& engine, std::string_view typeName);

std::optional<engine::Value> get(const engine::Component* c, std::string_view field);
bool set(engine::Component* c, std::string_view field, const engine::Value& value);
bool call(engine::Component* c, std::string_view operation, const engine::Value& argument = {});

}  // namespace game::named
