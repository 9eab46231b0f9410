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
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldCodec.hpp"
#include "engine/core/Value.hpp"

namespace engine {

class Component;
class GameObject;
class Routine;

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
    std::uint8_t callbacks = 15;           // CallbackFlags of the callbacks it overrides (every one)

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
    /// True when this type is `typeName` or derives from a registered type of that name.
    bool isA(std::string_view typeName) const;
    /// True when this type is `other` or derives from it.
    bool isA(const TypeInfo* other) const;
    const TypeInfo* baseInfo() const;

private:
    // The base's entry, found once: lookups by type walk the whole registry, and type tests run
    // for every component a search passes.
    mutable const TypeInfo* baseInfo_ = nullptr;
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
        static_assert(ContentField<M>, ENGINE_FIELD_CODEC_HINT);
        if constexpr (ContentField<M>) {  // spares the errors that would follow the one above
            FieldInfo f;
            f.name = std::move(name);
            f.shape = FieldShapeOf<M>::get();
            f.load = [member](Component& c, const Json& j, LoadContext& ctx) {
                FieldCodec<M>::load(j, static_cast<T&>(c).*member, ctx);
            };
            f.read = [member](const Component& c) { return FieldCodec<M>::read(static_cast<const T&>(c).*member); };
            info_.fields.push_back(std::move(f));
        }
        return *this;
    }

    /// A field whose content value must pass `check`, which says what is wrong with it (empty
    /// when it is fine): the load then fails naming the field, and the field keeps its value.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member, std::string (*check)(const M&)) {
        field(std::move(name), member);
        if constexpr (ContentField<M>) {
            info_.fields.back().load = [member, check](Component& c, const Json& j, LoadContext& ctx) {
                M& field = static_cast<T&>(c).*member;
                M before = field;
                FieldCodec<M>::load(j, field, ctx);  // in place: references are fixed up where they lie
                if (std::string why = check(field); !why.empty()) {
                    field = std::move(before);
                    throw std::invalid_argument(why);
                }
            };
        }
        return *this;
    }

    /// A field whose component is told each time content or a script sets it (before the new
    /// value is read in), for a component that keeps something worked out from its value.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member, void (T::*edited)()) {
        field(std::move(name), member);
        if constexpr (ContentField<M>) {
            info_.fields.back().load = [member, edited](Component& c, const Json& j, LoadContext& ctx) {
                T& self = static_cast<T&>(c);
                (self.*edited)();
                FieldCodec<M>::load(j, self.*member, ctx);
            };
        }
        return *this;
    }

    /// Calls `apply` on the component each time content or a script has set the field declared
    /// last: for a setting that must reach something outside the component at once (a body).
    TypeBuilder& appliedBy(void (T::*apply)()) {
        FieldInfo& f = info_.fields.back();
        f.load = [load = std::move(f.load), apply](Component& c, const Json& j, LoadContext& ctx) {
            load(c, j, ctx);
            (static_cast<T&>(c).*apply)();
        };
        return *this;
    }

    /// A value computed by a getter, readable by scripts but not set by content.
    template <class R>
    TypeBuilder& readable(std::string name, R (T::*getter)() const) {
        static_assert(ReadableValue<std::decay_t<R>>, ENGINE_FIELD_CODEC_HINT);
        if constexpr (ReadableValue<std::decay_t<R>>) {
            FieldInfo f;
            f.name = std::move(name);
            f.shape = FieldShapeOf<std::decay_t<R>>::get();
            f.read = [getter](const Component& c) {
                return FieldCodec<std::decay_t<R>>::read((static_cast<const T&>(c).*getter)());
            };
            info_.fields.push_back(std::move(f));
        }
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
    std::vector<std::unique_ptr<TypeInfo>> types_;  // in registration order, for all()
    // A scene's load looks a type up for every component it builds and every reference it
    // reads: by hash, not along the list of some hundred and fifty types.
    std::unordered_map<std::string_view, const TypeInfo*> byName_;  // views of the infos' names
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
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
