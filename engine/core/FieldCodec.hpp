#pragma once
// Field codecs: how a field of type T is read from content and shown to scripts. There is one
// for bools, whole and decimal numbers, strings, vectors, colours, named enums, object
// references and lists of any of them; a reference to a component has its codec in
// RefCodec.hpp and an operation call in OperationCall.hpp, so that only the files that describe
// such fields read them.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Value.hpp"

namespace engine {

class GameObject;
class LoadContext;

using Json = nlohmann::json;

template <class T, class = void>
struct FieldCodec;  // no codec: the field type is not supported in content

/// A field type that content can set and scripts can read.
template <class T>
concept ContentField = requires(const Json& j, T& v, LoadContext& c) {
    FieldCodec<T>::load(j, v, c);
    FieldCodec<T>::read(v);
};
/// A value type that scripts can read (a getter's result).
template <class T>
concept ReadableValue = requires(const T& v) { FieldCodec<T>::read(v); };

#define ENGINE_FIELD_CODEC_HINT                                                              \
    "no content codec for this field type (a reference to a component needs "              \
    "engine/core/RefCodec.hpp, an operation call engine/core/OperationCall.hpp)"

/// What kind of JSON value `j` is ("a number", "a list", ...), for messages.
std::string jsonKindOf(const Json& j);

void loadBool(const Json& j, bool& out, LoadContext& ctx);
void loadInt(const Json& j, int& out, LoadContext& ctx);
void loadFloat(const Json& j, float& out, LoadContext& ctx);
void loadString(const Json& j, std::string& out, LoadContext& ctx);
void loadVec2(const Json& j, Vec2& out, LoadContext& ctx);
void loadVec3(const Json& j, Vec3& out, LoadContext& ctx);
void loadColor(const Json& j, Color& out, LoadContext& ctx);
void loadEnum(const Json& j, int& out, std::span<const EnumEntry> entries, LoadContext& ctx);
void loadObjectRef(const Json& j, Ref<GameObject>& out, LoadContext& ctx);
/// Resolves a component reference: the first component on the object at the path for which
/// `assign` returns true.
void loadComponentRef(const Json& j, std::function<bool(GameObject&)> assign, std::string_view typeName,
                      LoadContext& ctx);
/// LoadContext::beginList and endList, for the list codec below (which sees LoadContext only
/// declared).
const void* beginListFixups(LoadContext& ctx, const void* list);
void endListFixups(LoadContext& ctx, const void* outer);
/// Iterates a JSON array (error when `j` is not one).
void forEachInArray(const Json& j, LoadContext& ctx, const std::function<void(const Json&)>& f);
/// The same error when `j` is not an array, for loops that walk it themselves (the scene
/// builder's, which run for every object's children and components).
void requireArray(const Json& j, LoadContext& ctx);
std::string refToString(const GameObject* o);

template <> struct FieldCodec<bool> {
    static void load(const Json& j, bool& v, LoadContext& c) { loadBool(j, v, c); }
    static Value read(bool v) { return v; }
};
template <> struct FieldCodec<int> {
    static void load(const Json& j, int& v, LoadContext& c) { loadInt(j, v, c); }
    static Value read(int v) { return v; }
};
template <> struct FieldCodec<float> {
    static void load(const Json& j, float& v, LoadContext& c) { loadFloat(j, v, c); }
    static Value read(float v) { return v; }
};
template <> struct FieldCodec<std::string> {
    static void load(const Json& j, std::string& v, LoadContext& c) { loadString(j, v, c); }
    static Value read(const std::string& v) { return v; }
};
template <> struct FieldCodec<Vec2> {
    static void load(const Json& j, Vec2& v, LoadContext& c) { loadVec2(j, v, c); }
    static Value read(Vec2 v) { return v; }
};
template <> struct FieldCodec<Vec3> {
    static void load(const Json& j, Vec3& v, LoadContext& c) { loadVec3(j, v, c); }
    static Value read(Vec3 v) { return v; }
};
template <> struct FieldCodec<Color> {
    static void load(const Json& j, Color& v, LoadContext& c) { loadColor(j, v, c); }
    static Value read(Color v) { return v; }
};
template <NamedEnum E> struct FieldCodec<E> {
    static void load(const Json& j, E& v, LoadContext& c) {
        int i = static_cast<int>(v);
        loadEnum(j, i, engineEnumEntries(static_cast<E*>(nullptr)), c);
        v = static_cast<E>(i);
    }
    static Value read(E v) { return EnumValue{static_cast<int>(v), enumName(v)}; }
};
template <> struct FieldCodec<Ref<GameObject>> {
    static void load(const Json& j, Ref<GameObject>& v, LoadContext& c) { loadObjectRef(j, v, c); }
    static Value read(const Ref<GameObject>& v);
};
template <class T> struct FieldCodec<std::vector<T>> {
    static_assert(ContentField<T>, ENGINE_FIELD_CODEC_HINT);
    static void load(const Json& j, std::vector<T>& v, LoadContext& c) {
        // Element references are fixed up later, so the elements must not move after this.
        const void* outer = beginListFixups(c, &v);
        v.clear();
        std::size_t n = 0;
        forEachInArray(j, c, [&](const Json&) { ++n; });
        v.resize(n);
        std::size_t i = 0;
        forEachInArray(j, c, [&](const Json& e) { FieldCodec<T>::load(e, v[i++], c); });
        endListFixups(c, outer);
    }
    static Value read(const std::vector<T>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) s += ", ";
            Value e = FieldCodec<T>::read(v[i]);
            s += std::holds_alternative<std::string>(e) ? std::get<std::string>(e) : toString(e);
        }
        return s + "]";
    }
};

// --- what a field holds, for tools that describe fields and readers that convert values ---

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Enum, ObjectRef, ComponentRef, Call, Other };

struct FieldShape {
    FieldKind kind = FieldKind::Other;
    bool list = false;                      // a list of `kind`
    std::span<const EnumEntry> enumValues;  // for an enum
    const std::type_info* enumType = nullptr;

    static FieldShape of(FieldKind kind, std::span<const EnumEntry> enumValues = {},
                         const std::type_info* enumType = nullptr) {
        FieldShape s;
        s.kind = kind;
        s.enumValues = enumValues;
        s.enumType = enumType;
        return s;
    }
};

// The shapes of component references and operation calls sit beside their codecs.
template <class T> struct FieldShapeOf {
    static FieldShape get() { return {}; }
};
template <> struct FieldShapeOf<bool> { static FieldShape get() { return FieldShape::of(FieldKind::Bool); } };
template <> struct FieldShapeOf<int> { static FieldShape get() { return FieldShape::of(FieldKind::Int); } };
template <> struct FieldShapeOf<float> { static FieldShape get() { return FieldShape::of(FieldKind::Float); } };
template <> struct FieldShapeOf<std::string> { static FieldShape get() { return FieldShape::of(FieldKind::String); } };
template <> struct FieldShapeOf<Vec2> { static FieldShape get() { return FieldShape::of(FieldKind::Vec2); } };
template <> struct FieldShapeOf<Vec3> { static FieldShape get() { return FieldShape::of(FieldKind::Vec3); } };
template <> struct FieldShapeOf<Color> { static FieldShape get() { return FieldShape::of(FieldKind::Color); } };
template <> struct FieldShapeOf<Ref<GameObject>> { static FieldShape get() { return FieldShape::of(FieldKind::ObjectRef); } };
template <NamedEnum E> struct FieldShapeOf<E> {
    static FieldShape get() { return FieldShape::of(FieldKind::Enum, engineEnumEntries(static_cast<E*>(nullptr)), &typeid(E)); }
};
template <class T> struct FieldShapeOf<std::vector<T>> {
    static FieldShape get() {
        FieldShape s = FieldShapeOf<T>::get();
        s.list = true;
        return s;
    }
};

}  // namespace engine
