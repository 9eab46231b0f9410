#pragma once
// The content codec of references to components (`Ref<Animator> animator;`). It needs
// GameObject and the type table complete, so it lives apart from the other codecs: a file that
// describes such a field includes this header.
#include <string_view>
#include <type_traits>

#include "engine/core/FieldCodec.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"

namespace engine {

template <class C>
    requires(std::is_base_of_v<Component, C>)
struct FieldCodec<Ref<C>> {
    static void load(const Json& j, Ref<C>& v, LoadContext& c) {
        const TypeInfo* info = TypeRegistry::instance().find(typeid(C));
        loadComponentRef(
            j,
            [&v](GameObject& o) {
                C* found = o.getComponent<C>();
                v = found;
                return found != nullptr;
            },
            info ? std::string_view(info->name) : std::string_view("component"), c);
    }
    static Value read(const Ref<C>& v) { return v ? refToString(&v->gameObject()) : std::string(); }
};

template <class C>
    requires(std::is_base_of_v<Component, C>)
struct FieldShapeOf<Ref<C>> {
    static FieldShape get() { return FieldShape::of(FieldKind::ComponentRef); }
};

}  // namespace engine
