#pragma once
// Content codecs of component references. They need GameObject and Component complete, so they
// live apart from TypeRegistry.hpp and come in through GameObject.hpp.
#include "engine/content/TypeRegistry.hpp"
#include "engine/core/GameObject.hpp"

namespace engine {

template <class C>
    requires(std::is_base_of_v<Component, C>)
void FieldCodec<Ref<C>>::load(const Json& j, Ref<C>& v, LoadContext& c) {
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

template <class C>
    requires(std::is_base_of_v<Component, C>)
Value FieldCodec<Ref<C>>::read(const Ref<C>& v) {
    return v ? refToString(&v->gameObject()) : std::string();
}

}  // namespace engine
