/*
 * Loads a call written in content and later carries it out. Loading checks the component type,
 * operation and argument at once, but leaves the target to a deferred step. Each invoke overload
 * ends in the one taking a Log and a value, which looks everything up anew and turns failures into
 * a warning and false.
 */
#include "engine/core/OperationCall.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

void loadOperationCall(const Json& j, OperationCall& out, LoadContext& ctx) {
    // Null leaves `out` as it was; with an empty operation, the call tests as false.
    if (j.is_null()) return;
    if (!j.is_object()) ctx.fail("expected {\"target\", \"component\", \"operation\"}, found " + jsonKindOf(j));
    for (const char* key : {"target", "component", "operation"})
        if (!j.contains(key) || !j[key].is_string()) ctx.fail(std::string("a call needs \"") + key + "\"");
    out.targetPath = j["target"].get<std::string>();
    out.component = j["component"].get<std::string>();
    out.operation = j["operation"].get<std::string>();
    const TypeInfo* type = TypeRegistry::instance().find(out.component);
    if (!type) ctx.fail("unknown component type \"" + out.component + "\" in a call");
    // Relies on fail not returning, as `type` would be null here otherwise.
    const OperationInfo* op = type->operation(out.operation);
    if (!op) ctx.fail("component " + out.component + " has no operation \"" + out.operation + "\"");
    // The operation's declared argument kind decides how the JSON is read; without the key, the
    // argument stays as it was.
    if (j.contains("argument") && !argumentFromJson(j["argument"], op->arg, out.argument))
        ctx.fail("bad argument for " + out.component + "." + out.operation);
    // Captures both by reference, so `out` must stay at its address, and `ctx` alive, until the
    // deferred step has run.
    ctx.defer([&out, &ctx] {
        GameObject* o = ctx.resolve(out.targetPath);
        if (!o) ctx.fail("no object at path \"" + out.targetPath + "\"");
        if (!o->findComponent(out.component))
            ctx.fail("object \"" + out.targetPath + "\" has no " + out.component);
        out.target = o;
    });
}

bool OperationCall::invoke(Log& log) const { return invoke(log, argument); }

bool OperationCall::invoke(Engine& engine) const { return invoke(engine, argument); }

bool OperationCall::invoke(Engine& engine, const Value& arg) const {
    // The found object is stored in the mutable target, so later calls skip the search while it
    // exists.
    if (!target && !targetPath.empty()) target = engine.find(targetPath);
    return invoke(engine.log(), arg);
}

bool OperationCall::invoke(Log& log, const Value& arg) const {
    GameObject* o = target.get();
    if (!o) {
        log.warning("call " + component + "." + operation + ": the object \"" + targetPath + "\" is gone");
        return false;
    }
    // Checked again although loading did so, because the component may have been removed since.
    Component* c = o->findComponent(component);
    if (!c) {
        log.warning("call " + component + "." + operation + ": \"" + targetPath + "\" has no " + component);
        return false;
    }
    std::string error;
    if (!callOperation(*c, operation, arg, error)) {
        log.warning("call " + component + "." + operation + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
