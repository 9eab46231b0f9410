#pragma once
// Component types and their content tables. Each component type declares, once and in its own
// source file, the fields that content may set and scripts may read, and the operations that
// content (buttons, sliders, animation events) and scripts may call:
//
//   class Door : public engine::Component {
//   public:
//       float openTime = 1;
//       void open();
//       static void describe(engine::TypeBuilder<Door>& type);
//   };
//
//   ENGINE_REGISTER_COMPONENT(Door)
//   void Door::describe(engine::TypeBuilder<Door>& type) {
//       type.field("openTime", &Door::openTime).operation("open", &Door::open);
//   }
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/Value.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Component;
class GameObject;
class Log;
class Routine;

using Json = nlohmann::json;

/// A content problem: which file, which object, what is wrong.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string object, const std::string& message)
        : std::runtime_error(format(file, object, message)), file_(std::move(file)), object_(std::move(object)) {}
    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }

private:
    static std::string format(const std::string& file, const std::string& object, const std::string& msg) {
        return file + (object.empty() ? "" : ": object \"" + object + "\"") + ": " + msg;
    }
    std::string file_, object_;
};

/// What the loader knows while it reads one file: where errors point to, and the references
/// that can only be resolved once every object of the file exists.
class LoadContext {
public:
    std::string file;
    std::string object;  // path of the object being read
    /// Finds an object by path among the objects being loaded, then in the live scene.
    std::function<GameObject*(std::string_view path)> resolve;

    [[noreturn]] void fail(const std::string& message) const { throw ContentError(file, object, message); }
    /// Runs `fixup` after every object of the file exists; errors still name this object and
    /// the file it came from (a template's, a tile map's).
    void defer(std::function<void()> fixup);
    void runDeferred();
    /// While a list is read, the fixups of its elements belong to it; reading the same list
    /// again (a scene's value over its template's) drops them, since those elements are gone.
    const void* beginList(const void* list);
    void endList(const void* outer) { listOwner_ = outer; }

private:
    struct Deferred {
        std::string file, object;
        std::function<void()> fixup;
        const void* list = nullptr;
    };
    std::vector<Deferred> deferred_;
    const void* listOwner_ = nullptr;
};

struct EnumEntry {
    std::string_view name;
    int value;
};

/// Declares the names of an enum at namespace scope, for content and scripts.
#define ENGINE_ENUM_NAMES(E, ...)                                                        \
    inline std::span<const ::engine::EnumEntry> engineEnumEntries(E*) {                  \
        static constexpr ::engine::EnumEntry entries[] = {__VA_ARGS__};                  \
        return entries;                                                                  \
    }
/// The same for an enum declared inside a class; write it inside the class.
#define ENGINE_MEMBER_ENUM_NAMES(E, ...)                                                 \
    friend std::span<const ::engine::EnumEntry> engineEnumEntries(E*) {                  \
        static constexpr ::engine::EnumEntry entries[] = {__VA_ARGS__};                  \
        return entries;                                                                  \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) { engineEnumEntries(e); };

template <NamedEnum E>
std::string_view enumName(E value) {
    for (auto& e : engineEnumEntries(static_cast<E*>(nullptr)))
        if (e.value == static_cast<int>(value)) return e.name;
    return "?";
}

template <NamedEnum E>
bool enumFromName(std::string_view name, E& out) {
    for (auto& e : engineEnumEntries(static_cast<E*>(nullptr)))
        if (e.name == name) {
            out = static_cast<E>(e.value);
            return true;
        }
    return false;
}

/// A call of a content-callable operation written in content: a button's click, a slider's
/// change, an animation event. The target is found by path when the content loads.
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

// --- field codecs: how a field of type T is read from content and shown to scripts ---

template <class T, class = void>
struct FieldCodec;  // no codec: the field type is not supported in content

void loadBool(const Json& j, bool& out, LoadContext& ctx);
void loadInt(const Json& j, int& out, LoadContext& ctx);
void loadFloat(const Json& j, float& out, LoadContext& ctx);
void loadString(const Json& j, std::string& out, LoadContext& ctx);
void loadVec2(const Json& j, Vec2& out, LoadContext& ctx);
void loadVec3(const Json& j, Vec3& out, LoadContext& ctx);
void loadColor(const Json& j, Color& out, LoadContext& ctx);
void loadEnum(const Json& j, int& out, std::span<const EnumEntry> entries, LoadContext& ctx);
void loadObjectRef(const Json& j, Ref<GameObject>& out, LoadContext& ctx);
void loadOperationCall(const Json& j, OperationCall& out, LoadContext& ctx);
/// Resolves a component reference: the first component on the object at the path for which
/// `accept` returns non-null.
void loadComponentRef(const Json& j, std::function<bool(GameObject&)> assign, std::string_view typeName,
                      LoadContext& ctx);
/// Iterates a JSON array (error when `j` is not one).
void forEachInArray(const Json& j, LoadContext& ctx, const std::function<void(const Json&)>& f);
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
    static Value read(const Ref<GameObject>& v) { return refToString(v.get()); }
};
template <class C>
    requires(std::is_base_of_v<Component, C>)
struct FieldCodec<Ref<C>> {
    static void load(const Json& j, Ref<C>& v, LoadContext& c);
    static Value read(const Ref<C>& v);
};
template <> struct FieldCodec<OperationCall> {
    static void load(const Json& j, OperationCall& v, LoadContext& c) { loadOperationCall(j, v, c); }
    static Value read(const OperationCall& v) {
        return v ? v.targetPath + " " + v.component + "." + v.operation : std::string();
    }
};
template <class T> struct FieldCodec<std::vector<T>> {
    static void load(const Json& j, std::vector<T>& v, LoadContext& c) {
        // Element references are fixed up later, so the elements must not move after this.
        const void* outer = c.beginList(&v);
        v.clear();
        std::size_t n = 0;
        forEachInArray(j, c, [&](const Json&) { ++n; });
        v.resize(n);
        std::size_t i = 0;
        forEachInArray(j, c, [&](const Json& e) { FieldCodec<T>::load(e, v[i++], c); });
        c.endList(outer);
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
template <> struct FieldShapeOf<OperationCall> { static FieldShape get() { return FieldShape::of(FieldKind::Call); } };
template <> struct FieldShapeOf<Ref<GameObject>> { static FieldShape get() { return FieldShape::of(FieldKind::ObjectRef); } };
template <NamedEnum E> struct FieldShapeOf<E> {
    static FieldShape get() { return FieldShape::of(FieldKind::Enum, engineEnumEntries(static_cast<E*>(nullptr)), &typeid(E)); }
};
template <class C>
    requires(std::is_base_of_v<Component, C>)
struct FieldShapeOf<Ref<C>> {
    static FieldShape get() { return FieldShape::of(FieldKind::ComponentRef); }
};
template <class T> struct FieldShapeOf<std::vector<T>> {
    static FieldShape get() {
        FieldShape s = FieldShapeOf<T>::get();
        s.list = true;
        return s;
    }
};

// --- type descriptions ---

struct FieldInfo {
    std::string name;
    FieldShape shape;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    std::function<Value(const Component&)> read;
};

/// What an operation takes: nothing, or one value of a kind. Content writes a vector as a list
/// of numbers and scripts as "x,y"; an enum by one of its names; an object by its path.
struct ArgKind {
    enum Kind { None, Bool, Int, Float, String, Vec2, Vec3, Enum, Object };
    Kind kind = None;
    std::span<const EnumEntry> names{};  // the names an Enum argument may take

    constexpr ArgKind(Kind k = None, std::span<const EnumEntry> n = {}) : kind(k), names(n) {}
    friend constexpr bool operator==(const ArgKind& a, Kind k) { return a.kind == k; }
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::type_index base = typeid(void);  // a registered base type whose table is inherited
    std::uint8_t callbacks = 7;            // CallbackFlags of the per-frame callbacks it overrides

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
    /// True when this type is `typeName` or derives from a registered type of that name.
    bool isA(std::string_view typeName) const;
    const TypeInfo* baseInfo() const;
};

/// Looks up the object an operation's argument names; logs a warning naming the operation when
/// there is none.
GameObject* operationTarget(Component& c, const std::string& path);

/// How a value from content or a script becomes an operation's argument. `from` gives nothing
/// when the value cannot be one (the operation is then not called); `pass` hands it over.
template <class A>
struct OperationArg;  // no entry: an operation cannot take this type

template <class A> struct PlainOperationArg {
    static A pass(const A& a) { return a; }
};
template <> struct OperationArg<bool> : PlainOperationArg<bool> {
    static ArgKind kind() { return ArgKind::Bool; }
    static std::optional<bool> from(const Value& v, Component&) {
        return std::holds_alternative<bool>(v) && std::get<bool>(v);
    }
};
template <> struct OperationArg<int> : PlainOperationArg<int> {
    static ArgKind kind() { return ArgKind::Int; }
    static std::optional<int> from(const Value& v, Component&) {
        return std::holds_alternative<int>(v) ? std::get<int>(v) : 0;
    }
};
template <> struct OperationArg<float> : PlainOperationArg<float> {
    static ArgKind kind() { return ArgKind::Float; }
    static std::optional<float> from(const Value& v, Component&) {
        return std::holds_alternative<float>(v) ? std::get<float>(v)
               : std::holds_alternative<int>(v) ? float(std::get<int>(v)) : 0.0f;
    }
};
template <> struct OperationArg<std::string> : PlainOperationArg<std::string> {
    static ArgKind kind() { return ArgKind::String; }
    static std::optional<std::string> from(const Value& v, Component&) {
        return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
    }
};
template <> struct OperationArg<Vec2> : PlainOperationArg<Vec2> {
    static ArgKind kind() { return ArgKind::Vec2; }
    static std::optional<Vec2> from(const Value& v, Component&) {
        if (auto* p = std::get_if<Vec2>(&v)) return *p;
        if (auto* p = std::get_if<Vec3>(&v)) return p->xy();
        return Vec2{};
    }
};
template <> struct OperationArg<Vec3> : PlainOperationArg<Vec3> {
    static ArgKind kind() { return ArgKind::Vec3; }
    static std::optional<Vec3> from(const Value& v, Component&) {
        if (auto* p = std::get_if<Vec3>(&v)) return *p;
        if (auto* p = std::get_if<Vec2>(&v)) return Vec3{p->x, p->y, 0};
        return Vec3{};
    }
};
template <NamedEnum E> struct OperationArg<E> : PlainOperationArg<E> {
    static ArgKind kind() { return {ArgKind::Enum, engineEnumEntries(static_cast<E*>(nullptr))}; }
    static std::optional<E> from(const Value& v, Component&) {
        E e;
        if (auto* p = std::get_if<EnumValue>(&v)) return static_cast<E>(p->value);
        if (auto* p = std::get_if<std::string>(&v); p && enumFromName(*p, e)) return e;
        return std::nullopt;
    }
};
/// An object, named by its path; taken by reference or by pointer.
template <> struct OperationArg<GameObject> {
    static ArgKind kind() { return ArgKind::Object; }
    static std::optional<GameObject*> from(const Value& v, Component& c) {
        GameObject* o = operationTarget(c, std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "");
        return o ? std::optional<GameObject*>(o) : std::nullopt;
    }
    static GameObject& pass(GameObject* o) { return *o; }
};
template <> struct OperationArg<GameObject*> : OperationArg<GameObject> {
    static GameObject* pass(GameObject* o) { return o; }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.shape = FieldShapeOf<M>::get();
        f.load = [member](Component& c, const Json& j, LoadContext& ctx) {
            FieldCodec<M>::load(j, static_cast<T&>(c).*member, ctx);
        };
        f.read = [member](const Component& c) { return FieldCodec<M>::read(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A value computed by a getter, readable by scripts but not set by content.
    template <class R>
    TypeBuilder& readable(std::string name, R (T::*getter)() const) {
        FieldInfo f;
        f.name = std::move(name);
        f.shape = FieldShapeOf<std::decay_t<R>>::get();
        f.read = [getter](const Component& c) {
            return FieldCodec<std::decay_t<R>>::read((static_cast<const T&>(c).*getter)());
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// An operation with no argument or one (see OperationArg for the kinds). What it returns
    /// is dropped, except a timed routine, which starts on the component.
    template <class R, class... A>
    TypeBuilder& operation(std::string name, R (T::*fn)(A...)) {
        return addCall<R, A...>(std::move(name), fn);
    }
    template <class R, class... A>
    TypeBuilder& operation(std::string name, R (T::*fn)(A...) const) {
        return addCall<R, A...>(std::move(name), fn);
    }
    /// An operation made of a function of the component and one argument, for a call that
    /// content needs in another shape than the member takes (two numbers as a vector, ...).
    template <class A>
    TypeBuilder& operation(std::string name, void (*fn)(T&, A)) {
        using Arg = OperationArg<std::remove_cvref_t<A>>;
        return add(std::move(name), Arg::kind(), [fn](Component& c, const Value& v) {
            if (auto a = Arg::from(v, c)) fn(static_cast<T&>(c), Arg::pass(*a));
        });
    }

    /// Inherits the table of a registered base component type.
    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& base() {
        info_.base = typeid(B);
        return *this;
    }

private:
    template <class R, class... A, class F>
    TypeBuilder& addCall(std::string name, F fn) {
        static_assert(sizeof...(A) <= 1, "content and scripts call operations with at most one argument");
        if constexpr (sizeof...(A) == 0) {
            return add(std::move(name), ArgKind::None, [fn](Component& c, const Value&) {
                T& self = static_cast<T&>(c);
                finish<R>(self, [&] { return (self.*fn)(); });
            });
        } else {
            using Arg = OperationArg<std::remove_cvref_t<A>...>;
            return add(std::move(name), Arg::kind(), [fn](Component& c, const Value& v) {
                auto a = Arg::from(v, c);
                if (!a) return;
                T& self = static_cast<T&>(c);
                finish<R>(self, [&] { return (self.*fn)(Arg::pass(*a)); });
            });
        }
    }
    /// Runs the call; a routine it returns runs on the component, anything else is dropped.
    template <class R, class Call>
    static void finish(T& self, Call&& call) {
        if constexpr (std::is_same_v<std::remove_cvref_t<R>, Routine>) self.startRoutine(call());
        else call();
    }

    TypeBuilder& add(std::string name, ArgKind kind, std::function<void(Component&, const Value&)> fn) {
        info_.operations.push_back({std::move(name), kind, std::move(fn)});
        return *this;
    }
    TypeInfo& info_;
};

/// Every component type, by name and by C++ type. Filled by static registration.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    bool add(std::string name, void (*describe)(TypeBuilder<T>&)) {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->callbacks = T::template callbacksOf<T>();
        if constexpr (!std::is_abstract_v<T>) info->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> b(*info);
        if (describe) describe(b);
        return insert(std::move(info));
    }
    /// A type with no content table (a test's helper component).
    template <class T>
    bool add(std::string name) {
        return add<T>(std::move(name), nullptr);
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    bool insert(std::unique_ptr<TypeInfo> info);
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

/// Converts a content or script argument to what an operation takes.
bool argumentFromJson(const Json& j, ArgKind kind, Value& out);
bool argumentFromText(std::string_view text, ArgKind kind, Value& out);

/// Sets a field from JSON through the type's table (used by the loader and by tools).
void setField(Component& c, const TypeInfo& type, std::string_view field, const Json& value, LoadContext& ctx);
/// Reads a field through the type's table. False when there is no such field.
bool readField(const Component& c, std::string_view field, Value& out);
/// Calls an operation through the type's table. False with `error` set when it cannot.
bool callOperation(Component& c, std::string_view operation, const Value& argument, std::string& error);

}  // namespace engine

/// Registers a component type with its content table (the type's static `describe`).
#define ENGINE_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const bool engineRegistered_##T = ::engine::TypeRegistry::instance().add<T>(#T, &T::describe);
