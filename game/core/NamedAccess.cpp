/*
 * Looks components up and reads, writes or calls them by name, tolerating null throughout. The
 * result of a lookup can go straight into get, set or call unchecked: null gives nullopt or false
 * with no log line, while a name the component does not accept gives the same result plus a
 * warning. Callers cannot tell the two failures apart by the result alone.
 */
#include "game/core/NamedAccess.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/FieldWrite.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace game::named {

engine::Component* component(engine::Engine& e, std::string_view path, std::string_view typeName) {
    // A path that finds nothing passes null on, and the overload below answers it with null.
    return component(e.find(path), typeName);
}

engine::Component* component(engine::GameObject* object, std::string_view typeName) {
    return object ? object->findComponent(typeName) : nullptr;
}

engine::Component* first(engine::Engine& e, std::string_view typeName) { return e.findFirstByTypeName(typeName); }

std::optional<engine::Value> get(const engine::Component* c, std::string_view field) {
    if (!c) return std::nullopt;
    engine::Value v;
    if (engine::readField(*c, field, v)) return v;
    c->engine().log().warning(std::string(c->typeName()) + " on \"" + c->gameObject().path() + "\" has no field \"" +
                              std::string(field) + "\"");
    return std::nullopt;
}

bool set(engine::Component* c, std::string_view field, const engine::Value& value) {
    if (!c) return false;
    std::string error;
    if (engine::writeField(*c, field, value, error)) return true;
    c->engine().log().warning(error);
    return false;
}

bool call(engine::Component* c, std::string_view operation, const engine::Value& argument) {
    if (!c) return false;
    std::string error;
    if (engine::callOperation(*c, operation, argument, error)) return true;
    c->engine().log().warning(error + " (on \"" + c->gameObject().path() + "\")");
    return false;
}

}  // namespace game::named
