/*
 * Turns a script value into JSON and sends it through setField, so that a write at run time passes
 * the same checks as content. A ContentError becomes false and a message; other exceptions pass
 * through to the caller.
 */
#include "engine/core/FieldWrite.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {
Json toJson(const Value& v) {
    struct Visit {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(int i) const { return i; }
        Json operator()(float f) const { return f; }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(Vec2 p) const { return Json::array({p.x, p.y}); }
        Json operator()(Vec3 p) const { return Json::array({p.x, p.y, p.z}); }
        Json operator()(Color c) const { return Json::array({c.r, c.g, c.b, c.a}); }
        // By name, since loadEnum accepts nothing but strings.
        Json operator()(const EnumValue& e) const { return std::string(e.name); }
    };
    return std::visit(Visit{}, v);
}
}  // namespace

bool writeField(Component& component, std::string_view field, const Value& value, std::string& error) {
    const TypeInfo* type = component.typeInfo();
    if (!type) {
        error = "the component has no registered type";
        return false;
    }
    LoadContext ctx;
    ctx.file = type->name;
    ctx.object = component.gameObject().path();
    Engine& e = component.engine();
    ctx.resolve = [&e](std::string_view path) { return e.find(path); };
    try {
        setField(component, *type, field, toJson(value), ctx);
        // References are assigned only here. It stays inside the try because an unknown path fails
        // at this point, and the deferred steps still use the local `ctx`.
        ctx.runDeferred();
    } catch (const ContentError& failure) {
        error = failure.what();
        return false;
    }
    return true;
}

}  // namespace engine
