/*
 * Holds the table of component types and carries values from content and scripts through it to
 * fields and operations. Static registration fills the registry through insert; later lookups go
 * by name or C++ type, and a type's own table is searched before those of its bases. Arguments are
 * first converted from JSON or text to a Value of the operation's kind, then callOperation makes
 * the last numeric adjustments and runs the stored call.
 */
#include "engine/core/TypeRegistry.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/ContentError.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/JsonNumbers.hpp"

namespace engine {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // Starts at the most derived type, so a field declared again under the same name hides the
    // base's one.
    for (const TypeInfo* t = this; t; t = t->baseInfo())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->baseInfo())
        for (auto& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->baseInfo())
        if (t->name == typeName) return true;
    return false;
}

bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->baseInfo())
        if (t == other) return true;
    return false;
}

const TypeInfo* TypeInfo::baseInfo() const {
    // void stands for "no base declared" and ends the walks up the chain.
    if (base == typeid(void)) return nullptr;
    // Resolved on first use rather than at registration, so a derived type may register before its
    // base. A base that is not found is not remembered as missing: the next call looks again.
    if (!baseInfo_) baseInfo_ = TypeRegistry::instance().find(base);
    return baseInfo_;
}

TypeRegistry& TypeRegistry::instance() {
    // A function-local static is built on first use, so registrations made by static initializers
    // in other source files find it ready whatever order they run in.
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    // Either key being taken refuses the whole entry, so the two maps keep describing the same set
    // of types. The first registration stays and the new info is destroyed.
    if (byName_.contains(info->name) || byType_.contains(info->type)) return false;
    byName_.emplace(info->name, info.get());  // the name lives in the info, which never moves
    byType_.emplace(info->type, info.get());
    types_.push_back(std::move(info));
    return true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* registeredType(std::type_index type) { return TypeRegistry::instance().find(type); }

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

namespace {
bool enumArgument(std::string_view name, const ArgKind& kind, Value& out) {
    // On an unknown name `out` keeps what it held.
    for (const EnumEntry& e : kind.names)
        if (e.name == name) {
            out = EnumValue{e.value, e.name};
            return true;
        }
    return false;
}
}  // namespace

bool argumentFromJson(const Json& j, ArgKind kind, Value& out) {
    switch (kind.kind) {
        // `out` is cleared even when the value is not null and the result is false.
        case ArgKind::None: out = std::monostate{}; return j.is_null();
        case ArgKind::Bool:
            if (!j.is_boolean()) return false;
            out = j.get<bool>();
            return true;
        case ArgKind::Int: {
            int i = 0;
            // A number written with a fraction part, such as 3.0, is not an integer to the JSON
            // library and is refused here.
            if (!j.is_number_integer() || !jsonToInt(j, i)) return false;
            out = i;
            return true;
        }
        case ArgKind::Float: {
            float f = 0;
            if (!jsonToFloat(j, f)) return false;
            out = f;
            return true;
        }
        case ArgKind::String:
        // An object stays a path at this stage; it is looked up only when the operation is called,
        // through operationTarget.
        case ArgKind::Object:
            if (!j.is_string()) return false;
            out = j.get<std::string>();
            return true;
        case ArgKind::Vec2:
        case ArgKind::Vec3: {
            std::size_t n = kind == ArgKind::Vec2 ? 2 : 3;
            // A point in a three-number argument may leave its depth out.
            if (!j.is_array() || (j.size() != n && !(n == 3 && j.size() == 2))) return false;
            // Zeros stand in for a depth left out: [4, 5] for a Vec3 becomes (4, 5, 0).
            float f[3] = {0, 0, 0};
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) return false;
                f[i] = j[i].get<float>();
            }
            if (n == 2) out = Vec2{f[0], f[1]};
            else out = Vec3{f[0], f[1], f[2]};
            return true;
        }
        case ArgKind::Enum: return j.is_string() && enumArgument(j.get<std::string>(), kind, out);
    }
    return false;
}

bool argumentFromText(std::string_view text, ArgKind kind, Value& out) {
    switch (kind.kind) {
        case ArgKind::None: out = std::monostate{}; return text.empty();
        // The Value passed first only selects the kind to parse; its content does not matter.
        case ArgKind::Bool: return parseValueLike(Value(false), text, out);
        case ArgKind::Int: return parseValueLike(Value(0), text, out);
        case ArgKind::Float: return parseValueLike(Value(0.0f), text, out);
        case ArgKind::String: out = std::string(text); return true;
        case ArgKind::Vec2: return parseValueLike(Value(Vec2{}), text, out);
        case ArgKind::Vec3: return parseValueLike(Value(Vec3{}), text, out);
        case ArgKind::Enum: return enumArgument(text, kind, out);
        case ArgKind::Object:
            // Unlike a plain string, a path must not be empty.
            if (text.empty()) return false;
            out = std::string(text);
            return true;
    }
    return false;
}

GameObject* operationTarget(Component& c, const std::string& path) {
    // An empty path is not searched for, but it still gets the warning below.
    GameObject* o = path.empty() ? nullptr : c.engine().findAny(path);
    if (!o)
        c.engine().log().warning(std::string(c.typeName()) + " on \"" + c.gameObject().path() +
                                 "\": no object at \"" + path + "\" for an operation; nothing done");
    return o;
}

void setField(Component& c, const TypeInfo& type, std::string_view field, const Json& value, LoadContext& ctx) {
    const FieldInfo* f = type.field(field);
    // The lines after this use f unchecked, so they rely on fail throwing rather than returning.
    if (!f) ctx.fail("component " + type.name + " has no field \"" + std::string(field) + "\"");
    if (!f->load) ctx.fail("field \"" + std::string(field) + "\" of " + type.name + " is read-only");
    try {
        f->load(c, value, ctx);
    } catch (const ContentError&) {
        // Passed on unchanged; the handler below would otherwise wrap its message a second time.
        // Other exceptions, such as the one from a field's check, gain the type and field name
        // there.
        throw;
    } catch (const std::exception& e) {
        ctx.fail(type.name + "." + std::string(field) + ": " + e.what());
    }
}

bool readField(const Component& c, std::string_view field, Value& out) {
    const TypeInfo* t = c.typeInfo();
    const FieldInfo* f = t ? t->field(field) : nullptr;
    if (!f) return false;
    out = f->read(c);
    return true;
}

bool callOperation(Component& c, std::string_view operation, const Value& argument, std::string& error) {
    // Uses the component's actual type, so a call through a base reference still finds operations
    // of the derived class.
    const TypeInfo* t = c.typeInfo();
    const OperationInfo* op = t ? t->operation(operation) : nullptr;
    if (!op) {
        error = std::string(c.typeName()) + " has no operation \"" + std::string(operation) + "\"";
        return false;
    }
    Value arg = argument;
    // A slider hands a float to an operation that may take another kind; convert what is sane.
    if (op->arg == ArgKind::None) arg = std::monostate{};
    else if (op->arg == ArgKind::Float && std::holds_alternative<int>(arg)) arg = float(std::get<int>(arg));
    else if (op->arg == ArgKind::Int && std::holds_alternative<float>(arg)) {
        float f = std::get<float>(arg);
        // Converting a float outside int's range is undefined, so the range is tested first. The
        // upper bound is excluded because 2147483648 is one more than the largest int, and the
        // negated form also refuses nan.
        if (!(f >= -2147483648.0f && f < 2147483648.0f)) {
            error = std::string(c.typeName()) + "." + std::string(operation) + " takes a whole number; " +
                    toString(arg) + " is out of range";
            return false;
        }
        // Drops the fraction toward zero: 2.7 becomes 2 and -2.7 becomes -2.
        arg = int(f);
    }
    // Other mismatched kinds go through as they are, and OperationArg settles them: a string given
    // to a bool operation arrives as false, while an object that is not found skips the call. True
    // therefore means that the operation exists and was handed the argument, not that its function
    // ran.
    op->call(c, arg);
    return true;
}

}  // namespace engine
