/*
 * Turns JSON values from content into C++ fields and reports a mismatch through LoadContext::fail,
 * which the code relies on not to return. Plain values are checked and stored at once. Object and
 * component paths are only checked for their kind at first; the lookup waits in a deferred step,
 * so a path may name an object that is built later in the load. Those steps keep references to the
 * field and the context, so both must stay in place until the steps have run.
 */
#include "engine/core/FieldCodec.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/JsonNumbers.hpp"

namespace engine {

std::string jsonKindOf(const Json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

namespace {
// Tests the kind before the range, so that a string and an oversized number get different
// messages. `what` names the component at fault, such as "x".
float number(const Json& j, LoadContext& ctx, const char* what) {
    if (!j.is_number()) ctx.fail(std::string("expected a number for ") + what + ", found " + jsonKindOf(j));
    float f = 0;
    if (!jsonToFloat(j, f)) ctx.fail(std::string("the number ") + j.dump() + " for " + what + " is out of range");
    return f;
}
}  // namespace

void loadBool(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.fail("expected true or false, found " + jsonKindOf(j));
    out = j.get<bool>();
}

void loadInt(const Json& j, int& out, LoadContext& ctx) {
    if (jsonToInt(j, out)) return;
    // Only chooses the message, since the value is already refused. If 3000000000 does not fit, it
    // equals its own floor and is reported as out of range; 2.5 has floor 2 and is reported as not
    // whole.
    if (j.is_number() && (j.is_number_integer() || j.get<double>() == std::floor(j.get<double>())))
        ctx.fail("the whole number " + j.dump() + " is out of range");
    ctx.fail("expected a whole number, found " + (j.is_number() ? j.dump() : jsonKindOf(j)));
}

void loadFloat(const Json& j, float& out, LoadContext& ctx) { out = number(j, ctx, "a decimal field"); }

void loadString(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string, found " + jsonKindOf(j));
    out = j.get<std::string>();
}

void loadVec2(const Json& j, Vec2& out, LoadContext& ctx) {
    if (j.is_array() && j.size() == 2) {
        // Both numbers are read before `out` is assigned, so a bad y does not leave a half-written
        // vector. Braces also fix the order: x is reported before y.
        out = {number(j[0], ctx, "x"), number(j[1], ctx, "y")};
        return;
    }
    if (j.is_object() && j.contains("x") && j.contains("y")) {
        out = {number(j["x"], ctx, "x"), number(j["y"], ctx, "y")};
        return;
    }
    ctx.fail("expected a vector [x, y], found " + jsonKindOf(j));
}

void loadVec3(const Json& j, Vec3& out, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        // The short form sets z to 0 and does not keep the field's earlier z.
        out = {number(j[0], ctx, "x"), number(j[1], ctx, "y"), j.size() == 3 ? number(j[2], ctx, "z") : 0.0f};
        return;
    }
    ctx.fail("expected a vector [x, y] or [x, y, z], found " + jsonKindOf(j));
}

void loadColor(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Components are taken as they are, without clamping to 0..1. A missing alpha means
        // opaque.
        out = {number(j[0], ctx, "r"), number(j[1], ctx, "g"), number(j[2], ctx, "b"),
               j.size() == 4 ? number(j[3], ctx, "a") : 1.0f};
        return;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The sizes count the '#': 7 is six digits, 9 adds two for alpha. A string of another
        // shape falls through to the general message at the end.
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            // Reads the two digits at `at` as one byte and scales it to 0..1. In "#ff8000", hex(3)
            // reads "80": 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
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
    ctx.fail("expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\", found " + jsonKindOf(j));
}

void loadEnum(const Json& j, int& out, std::span<const EnumEntry> entries, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected an enum name, found " + jsonKindOf(j));
    std::string name = j.get<std::string>();
    // Names must match exactly, including case. Without a match `out` stays as it was and the
    // message lists the valid names.
    for (auto& e : entries)
        if (e.name == name) {
            out = e.value;
            return;
        }
    std::string valid;
    for (auto& e : entries) valid += (valid.empty() ? "" : ", ") + std::string(e.name);
    ctx.fail("unknown enum value \"" + name + "\" (one of: " + valid + ")");
}

namespace {
// "./Warning" is the object "Warning" below the one that holds the field, so a template can point
// into its own copy wherever and under whatever name the copy is placed.
GameObject* resolveFieldPath(LoadContext& ctx, GameObject* owner, const std::string& path) {
    // rfind with position 0 is a starts-with test. A relative path without an owner, or "./" with
    // nothing after it, gives null, which the callers report as a missing object.
    if (path.rfind("./", 0) != 0) return ctx.resolve(path);
    return owner ? owner->findChild(std::string_view(path).substr(2)) : nullptr;
}
}  // namespace

void loadObjectRef(const Json& j, Ref<GameObject>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ctx.fail("expected an object path, found " + jsonKindOf(j));
    std::string path = j.get<std::string>();
    if (path.empty()) {
        out = nullptr;
        return;
    }
    GameObject* owner = ctx.owner;
    // The path and the owner are copied, because `ctx.owner` may name another object by the time
    // this runs. `out` is held by reference, which is why the list codec sizes its vector before
    // it loads the elements.
    ctx.defer([&out, path, owner, &ctx] {
        GameObject* o = resolveFieldPath(ctx, owner, path);
        if (!o) ctx.fail("no object at path \"" + path + "\"");
        out = o;
    });
}

void loadComponentRef(const Json& j, std::function<bool(GameObject&)> assign, std::string_view typeName,
                      LoadContext& ctx) {
    // Null or an empty path never calls `assign`, so the field keeps its value, whereas
    // loadObjectRef sets it to null.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) ctx.fail("expected an object path, found " + jsonKindOf(j));
    std::string path = j.get<std::string>();
    std::string type(typeName);
    GameObject* owner = ctx.owner;
    ctx.defer([assign = std::move(assign), path, type, owner, &ctx] {
        GameObject* o = resolveFieldPath(ctx, owner, path);
        if (!o) ctx.fail("no object at path \"" + path + "\"");
        // `assign` both tests and stores: false means that the object exists but has no fitting
        // component.
        if (!assign(*o)) ctx.fail("object \"" + path + "\" has no " + type);
    });
}

const void* beginListFixups(LoadContext& ctx, const void* list) { return ctx.beginList(list); }
void endListFixups(LoadContext& ctx, const void* outer) { ctx.endList(outer); }

void requireArray(const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list, found " + jsonKindOf(j));
}

void forEachInArray(const Json& j, LoadContext& ctx, const std::function<void(const Json&)>& f) {
    // Must come before the loop: iterating a JSON object would visit its values, and null would
    // pass as an empty list.
    requireArray(j, ctx);
    for (const auto& e : j) f(e);
}

// Null becomes an empty string, which loadObjectRef reads back as null.
std::string refToString(const GameObject* o) { return o ? o->path() : std::string(); }

Value FieldCodec<Ref<GameObject>>::read(const Ref<GameObject>& v) { return refToString(v.get()); }

}  // namespace engine
