/*
 * Turns JSON and text into component fields and operation arguments, checking each value against
 * the tables that component types register. A load has two phases: plain values are stored at
 * once, while references to objects are queued in the LoadContext and resolved by runDeferred,
 * once the objects they name can be found. Problems in content throw ContentError through
 * LoadContext::fail, so code after a fail call can rely on the check. Calls made at run time
 * report failure by a false return, with a warning or an error text. Both paths find fields and
 * operations through TypeInfo, which follows base types through the registry.
 */
#include "engine/content/TypeRegistry.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/ContentJson.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace engine {

// The file, object and current list are copied now, because all three will have changed by the
// time the fixup runs.
void LoadContext::defer(std::function<void()> fixup) {
    deferred_.push_back({file, object, std::move(fixup), listOwner_});
}

// Returns the owner to hand back to endList: null for an outermost list, which ends ownership
// there, or the outer list, which then stays the owner.
const void* LoadContext::beginList(const void* list) {
    // A list inside a list belongs to the outer one, which is what a later read replaces.
    if (listOwner_) return listOwner_;
    // The dropped fixups hold references to elements that the caller is about to clear, so running
    // them later would write to destroyed objects.
    std::erase_if(deferred_, [list](const Deferred& d) { return d.list == list; });
    listOwner_ = list;
    return nullptr;
}

// Runs the fixups in the order they were queued, each under the file and object it was queued
// with, so that a path that isn't found is reported where it was written.
void LoadContext::runDeferred() {
    std::string ownFile = file;
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        file = deferred_[i].file;
        object = deferred_[i].object;
        deferred_[i].fixup();
    }
    deferred_.clear();
    // The caller may go on using this context for its own file, so the name is put back after
    // fixups from templates or tile maps.
    file = ownFile;
}

namespace {
// Worded to follow "found" in an error message.
std::string kindOf(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

// Shared by the float, vector and colour loaders; `what` names the component or field kind in the
// message.
float number(const Json& j, LoadContext& ctx, const char* what) {
    if (!j.is_number()) ctx.fail(std::string("expected a number for ") + what + ", found " + kindOf(j));
    float f = 0;
    if (!jsonToFloat(j, f)) ctx.fail(std::string("the number ") + j.dump() + " for " + what + " is out of range");
    return f;
}
}  // namespace

void loadBool(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false, found " + kindOf(j));
    out = j.get<bool>();
}

void loadInt(const Json& j, int& out, LoadContext& ctx) {
    if (jsonToInt(j, out)) return;
    // The value is already refused here, and this only picks the message: 1e10 equals its own
    // floor and is reported as out of range, while 2.5 is reported as not whole.
    if (j.is_number() && (j.is_number_integer() || j.get<double>() == std::floor(j.get<double>())))
        ctx.fail("the whole number " + j.dump() + " is out of range");
    ctx.fail("expected a whole number, found " + (j.is_number() ? j.dump() : kindOf(j)));
}

void loadFloat(const Json& j, float& out, LoadContext& ctx) { out = number(j, ctx, "a decimal field"); }

void loadString(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string, found " + kindOf(j));
    out = j.get<std::string>();
}

// Takes exactly two numbers, or an object with both keys. `out` is assigned only after both have
// been read, so a failure leaves it as it was.
void loadVec2(const Json& j, Vec2& out, LoadContext& ctx) {
    if (j.is_array() && j.size() == 2) {
        out = {number(j[0], ctx, "x"), number(j[1], ctx, "y")};
        return;
    }
    if (j.is_object() && j.contains("x") && j.contains("y")) {
        out = {number(j["x"], ctx, "x"), number(j["y"], ctx, "y")};
        return;
    }
    ctx.fail("expected a vector [x, y], found " + kindOf(j));
}

// With two numbers the depth becomes 0; it doesn't keep the value `out` had before, such as one
// set by a template.
void loadVec3(const Json& j, Vec3& out, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        out = {number(j[0], ctx, "x"), number(j[1], ctx, "y"), j.size() == 3 ? number(j[2], ctx, "z") : 0.0f};
        return;
    }
    ctx.fail("expected a vector [x, y] or [x, y, z], found " + kindOf(j));
}

// List components are stored as given, without clamping, while hex pairs are scaled from 0..255 to
// 0..1. Alpha is 1 when left out of either form.
void loadColor(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        out = {number(j[0], ctx, "r"), number(j[1], ctx, "g"), number(j[2], ctx, "b"),
               j.size() == 4 ? number(j[3], ctx, "a") : 1.0f};
        return;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Seven characters are '#' and three pairs, nine add the alpha pair. A string of another
        // shape falls through to the general message at the end.
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            // Reads the two digits starting at `at`. For "80", v goes 8, then 8 * 16 + 0 = 128,
            // which gives about 0.502.
            auto hex = [&](std::size_t at) {
                int v = 0;
                for (std::size_t i = at; i < at + 2; ++i) {
                    char ch = s[i];
                    int d = ch >= '0' && ch <= '9' ? ch - '0'
                            : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                            : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
                    if (d < 0) ctx.fail("bad colour \"" + s + "\"");
                    v = v * 16 + d;
                }
                return float(v) / 255.0f;
            };
            out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
            return;
        }
    }
    ctx.fail("expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\", found " + kindOf(j));
}

// Names must match exactly, including case. On failure `out` is unchanged and the message lists
// the names that would have been accepted.
void loadEnum(const Json& j, int& out, std::span<const EnumEntry> entries, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected an enum name, found " + kindOf(j));
    std::string name = j.get<std::string>();
    for (auto& e : entries)
        if (e.name == name) {
            out = e.value;
            return;
        }
    std::string valid;
    for (auto& e : entries) valid += (valid.empty() ? "" : ", ") + std::string(e.name);
    ctx.fail("unknown enum value \"" + name + "\" (one of: " + valid + ")");
}

// Null and the empty path clear the reference at once. Another path waits for runDeferred, since
// the object may come later in the same file; until then `out` keeps its old value.
void loadObjectRef(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ctx.fail("expected an object path, found " + kindOf(j));
    std::string path = j.get<std::string>();
    if (path.empty()) {
        out = nullptr;
        return;
    }
    // The path is copied, but `out` and `ctx` are held by reference, so the field must stay at its
    // address and the context must live until the fixup has run.
    ctx.defer([&out, path, &ctx] {
        GameObject* o = ctx.resolve(path);
        if (!o) ctx.fail("no object at path \"" + path + "\"");
        out = o;
    });
}

// `assign` looks for the component on the resolved object, stores it, and returns false when there
// is none. It isn't called for null or an empty path.
void loadComponentRef(const Json& j, std::function<bool(GameObject&)> assign, std::string_view typeName,
                      LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) ctx.fail("expected an object path, found " + kindOf(j));
    std::string path = j.get<std::string>();
    // Copied because `typeName` is only a view and the fixup outlives this call.
    std::string type(typeName);
    ctx.defer([assign = std::move(assign), path, type, &ctx] {
        GameObject* o = ctx.resolve(path);
        if (!o) ctx.fail("no object at path \"" + path + "\"");
        if (!assign(*o)) ctx.fail("object \"" + path + "\" has no " + type);
    });
}

// The component type, operation name and argument are checked while reading, so a misspelt name
// fails at load and not at the first click. Only the target object waits for the fixup. Null
// leaves `out` as it was.
void loadOperationCall(const Json& j, OperationCall& out, LoadContext& ctx) {
    if (j.is_null()) return;
    if (!j.is_object()) ctx.fail("expected {\"target\", \"component\", \"operation\"}, found " + kindOf(j));
    // Presence is tested first because operator[] on a const Json must not be given a missing key.
    for (const char* key : {"target", "component", "operation"})
        if (!j.contains(key) || !j[key].is_string()) ctx.fail(std::string("a call needs \"") + key + "\"");
    out.targetPath = j["target"].get<std::string>();
    out.component = j["component"].get<std::string>();
    out.operation = j["operation"].get<std::string>();
    const TypeInfo* type = TypeRegistry::instance().find(out.component);
    if (!type) ctx.fail("unknown component type \"" + out.component + "\" in a call");
    const OperationInfo* op = type->operation(out.operation);
    if (!op) ctx.fail("component " + out.component + " has no operation \"" + out.operation + "\"");
    // The operation's declared kind decides the conversion, which is why the operation is looked
    // up before the argument is read.
    if (j.contains("argument") && !argumentFromJson(j["argument"], op->arg, out.argument))
        ctx.fail("bad argument for " + out.component + "." + out.operation);
    // The fixup reads the path and component name from `out` when it runs, so the call must not
    // move before then.
    ctx.defer([&out, &ctx] {
        GameObject* o = ctx.resolve(out.targetPath);
        if (!o) ctx.fail("no object at path \"" + out.targetPath + "\"");
        if (!o->findComponent(out.component))
            ctx.fail("object \"" + out.targetPath + "\" has no " + out.component);
        out.target = o;
    });
}

// The list codec goes through this twice, first to count and then to load, so that the vector gets
// its final size before references to its elements are queued.
void forEachInArray(const Json& j, LoadContext& ctx, const std::function<void(const Json&)>& f) {
    if (!j.is_array()) ctx.fail("expected a list, found " + kindOf(j));
    for (const auto& e : j) f(e);
}

std::string refToString(const GameObject* o) { return o ? o->path() : std::string(); }

bool OperationCall::invoke(Log& log) const { return invoke(log, argument); }

// The target may have been destroyed or lost its component since loading, so both are looked up
// again on each call.
bool OperationCall::invoke(Log& log, const Value& arg) const {
    GameObject* o = target.get();
    if (!o) {
        log.warning("call " + component + "." + operation + ": the object \"" + targetPath + "\" is gone");
        return false;
    }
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

// The type's own table is searched before its bases, so a field declared again in a derived type
// hides the base's field of that name.
const FieldInfo* TypeInfo::field(std::string_view n) const {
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

// typeid(void) stands for no base. The base is looked up by C++ type at each use and not stored as
// a pointer, so a derived type may register before its base.
const TypeInfo* TypeInfo::baseInfo() const {
    if (base == typeid(void)) return nullptr;
    return TypeRegistry::instance().find(base);
}

// Built on first use, because components register from static initialisers in other source files,
// whose order is not fixed.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

// A name or C++ type that is already present is refused and the first entry stays. Entries are
// held by unique_ptr, so pointers returned by find stay valid when the vector grows.
bool TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    for (auto& t : types_)
        if (t->name == info->name || t->type == info->type) return false;
    types_.push_back(std::move(info));
    return true;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

namespace {
bool enumArgument(std::string_view name, const ArgKind& kind, Value& out) {
    for (const EnumEntry& e : kind.names)
        if (e.name == name) {
            out = EnumValue{e.value, e.name};
            return true;
        }
    return false;
}
}  // namespace

// Returns false instead of throwing, which leaves the wording of the error to the caller.
bool argumentFromJson(const Json& j, ArgKind kind, Value& out) {
    switch (kind.kind) {
        case ArgKind::None: out = std::monostate{}; return j.is_null();
        case ArgKind::Bool:
            if (!j.is_boolean()) return false;
            out = j.get<bool>();
            return true;
        case ArgKind::Int: {
            int i = 0;
            // The JSON library keeps 2.0 as a floating-point number, so it is refused here; 2 is
            // accepted.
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
        // An object argument stays a path here; operationTarget looks it up each time the
        // operation is called.
        case ArgKind::String:
        case ArgKind::Object:
            if (!j.is_string()) return false;
            out = j.get<std::string>();
            return true;
        case ArgKind::Vec2:
        case ArgKind::Vec3: {
            std::size_t n = kind == ArgKind::Vec2 ? 2 : 3;
            // A point in a three-number argument may leave its depth out.
            if (!j.is_array() || (j.size() != n && !(n == 3 && j.size() == 2))) return false;
            // Starts at zero so that [3, 4] for a Vec3 becomes (3, 4, 0).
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

// The sample values passed to parseValueLike select the type that the text is read as.
bool argumentFromText(std::string_view text, ArgKind kind, Value& out) {
    switch (kind.kind) {
        case ArgKind::None: out = std::monostate{}; return text.empty();
        case ArgKind::Bool: return parseValueLike(Value(false), text, out);
        case ArgKind::Int: return parseValueLike(Value(0), text, out);
        case ArgKind::Float: return parseValueLike(Value(0.0f), text, out);
        case ArgKind::String: out = std::string(text); return true;
        case ArgKind::Vec2: return parseValueLike(Value(Vec2{}), text, out);
        case ArgKind::Vec3: return parseValueLike(Value(Vec3{}), text, out);
        case ArgKind::Enum: return enumArgument(text, kind, out);
        case ArgKind::Object:
            if (text.empty()) return false;
            out = std::string(text);
            return true;
    }
    return false;
}

// An empty path is not searched for and gets the same warning as an unknown one. A null return
// makes OperationArg skip the operation.
GameObject* operationTarget(Component& c, const std::string& path) {
    GameObject* o = path.empty() ? nullptr : c.engine().findAny(path);
    if (!o)
        c.engine().log().warning(std::string(c.typeName()) + " on \"" + c.gameObject().path() +
                                 "\": no object at \"" + path + "\" for an operation; nothing done");
    return o;
}

// `type` must describe `c` itself or one of its bases, because the table's loaders cast the
// component to the described class without a check.
void setField(Component& c, const TypeInfo& type, std::string_view field, const Json& value, LoadContext& ctx) {
    const FieldInfo* f = type.field(field);
    if (!f) ctx.fail("component " + type.name + " has no field \"" + std::string(field) + "\"");
    // Entries added with TypeBuilder::readable have no loader, and calling the empty function
    // would throw an error that doesn't name the cause.
    if (!f->load) ctx.fail("field \"" + std::string(field) + "\" of " + type.name + " is read-only");
    try {
        // ContentError is caught first because it is also a std::exception: it already names file
        // and object, and wrapping it again would repeat them. Other exceptions gain that context
        // and the field's name.
        f->load(c, value, ctx);
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        ctx.fail(type.name + "." + std::string(field) + ": " + e.what());
    }
}

// `out` is left untouched when the component has no type information or no such field.
bool readField(const Component& c, std::string_view field, Value& out) {
    const TypeInfo* t = c.typeInfo();
    const FieldInfo* f = t ? t->field(field) : nullptr;
    if (!f) return false;
    out = f->read(c);
    return true;
}

bool callOperation(Component& c, std::string_view operation, const Value& argument, std::string& error) {
    const TypeInfo* t = c.typeInfo();
    const OperationInfo* op = t ? t->operation(operation) : nullptr;
    if (!op) {
        error = std::string(c.typeName()) + " has no operation \"" + std::string(operation) + "\"";
        return false;
    }
    // A copy, since the conversions below may replace the caller's value with one of another type.
    Value arg = argument;
    // A slider hands a float to an operation that may take another kind; convert what is sane.
    if (op->arg == ArgKind::None) arg = std::monostate{};
    else if (op->arg == ArgKind::Float && std::holds_alternative<int>(arg)) arg = float(std::get<int>(arg));
    else if (op->arg == ArgKind::Int && std::holds_alternative<float>(arg)) {
        float f = std::get<float>(arg);
        // Converting a float outside int's range is undefined. The upper bound is exclusive
        // because 2147483648 is one past the largest int, and the negated test also refuses NaN.
        if (!(f >= -2147483648.0f && f < 2147483648.0f)) {
            error = std::string(c.typeName()) + "." + std::string(operation) + " takes a whole number; " +
                    toString(arg) + " is out of range";
            return false;
        }
        // Drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
        arg = int(f);
    }
    // True means that the argument was handed over. The table entry may still skip the member
    // function, for example when an object path finds nothing.
    op->call(c, arg);
    return true;
}

}  // namespace engine
