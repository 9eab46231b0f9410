#pragma once
// A call of a content-callable operation written in content: a button's click, a slider's
// change, an animation event. The target is found by path when the content loads.
#include <string>

#include "engine/core/FieldCodec.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Value.hpp"

namespace engine {

class Engine;
class GameObject;
class Log;

struct OperationCall {
    mutable Ref<GameObject> target;
    std::string targetPath;
    std::string component;
    std::string operation;
    Value argument;  // monostate: none; for a slider, the slider's value replaces it
    explicit operator bool() const { return !operation.empty(); }
    /// Calls the operation; logs and returns false when the target or operation is gone.
    bool invoke(Log& log) const;
    bool invoke(Log& log, const Value& argument) const;
    /// The same, but a target that is gone is looked for again by its path: a scene's own copy of
    /// an object kept across loads (its hub) gives way at once to the one kept, which the path
    /// names as well.
    bool invoke(Engine& engine) const;
    bool invoke(Engine& engine, const Value& argument) const;
};

/// Reads {"target", "component", "operation"(, "argument")}; the type and operation must be
/// registered, the target is resolved once every object of the file exists.
void loadOperationCall(const Json& j, OperationCall& out, LoadContext& ctx);

template <> struct FieldCodec<OperationCall> {
    static void load(const Json& j, OperationCall& v, LoadContext& c) { loadOperationCall(j, v, c); }
    static Value read(const OperationCall& v) {
        return v ? v.targetPath + " " + v.component + "." + v.operation : std::string();
    }
};
template <> struct FieldShapeOf<OperationCall> { static FieldShape get() { return FieldShape::of(FieldKind::Call); } };

}  // namespace engine
