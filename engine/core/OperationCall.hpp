#pragma once
// A call of a content-callable operation written in content: a button's click, a slider's
// change, an animation event. The target is found by path when the content loads.
#include <string>

#include "engine/core/FieldCodec.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Value.hpp"

namespace engine {

class GameObject;
class Log;

struct OperationCall {
    Ref<GameObject> target;
    std::string targetPath;
    std::string component;
    std::string operation;
    Value argument;  // monostate: none; for a slider, the slider's value replaces it
    explicit operator bool() const { return !operation.empty(); }
    /// Calls the operation; logs and returns false when the target or operation is gone.
    bool invoke(Log& log) const;
    bool invoke(Log& log, const Value& argument) const;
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
