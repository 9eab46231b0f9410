#include "engine/render/Material.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Material)

void loadMaterialFloats(const Json& j, MaterialFloats& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("Material \"floats\" must be an object of names and numbers");
    for (auto& item : j.items()) {
        // Not a structured binding: clang 14 cannot capture one in the lambda below.
        const std::string& name = item.key();
        const Json& v = item.value();
        if (!v.is_number()) ctx.fail("Material \"floats\": \"" + name + "\" is not a number");
        auto it = std::find_if(out.values.begin(), out.values.end(), [&](auto& p) { return p.first == name; });
        if (it != out.values.end()) it->second = v.get<float>();
        else out.values.emplace_back(name, v.get<float>());
    }
}

std::string materialFloatsToString(const MaterialFloats& floats) {
    std::string s;
    for (auto& [name, v] : floats.values) {
        if (!s.empty()) s += ", ";
        s += name + "=" + toString(Value(v));
    }
    return s;
}

template <std::size_t... I>
void Material::describeKnown(TypeBuilder<Material>& type, std::index_sequence<I...>) {
    (type.readable(std::string(kKnownProperties[I]), &Material::known<I>), ...);
}

void Material::describe(TypeBuilder<Material>& type) {
    type.field("floats", &Material::floats_);
    describeKnown(type, std::make_index_sequence<kKnownProperties.size()>{});
}

void Material::setFloat(std::string_view name, float value) {
    for (auto& [n, v] : floats_.values)
        if (n == name) {
            v = value;
            return;
        }
    floats_.values.emplace_back(std::string(name), value);
}

float Material::getFloat(std::string_view name) const {
    for (auto& [n, v] : floats_.values)
        if (n == name) return v;
    return 0;
}

bool Material::hasProperty(std::string_view name) const {
    return std::any_of(floats_.values.begin(), floats_.values.end(), [&](auto& p) { return p.first == name; });
}

float Material::fadeOpacity() const {
    if (!hasProperty("_FadeAmount")) return 1;
    return 1 - clamp01((getFloat("_FadeAmount") + 0.1f) / 1.1f);
}

}  // namespace engine
