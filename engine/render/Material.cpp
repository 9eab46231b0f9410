/*
 * Keeps a material's named floats and gives each property name a number shared by all materials.
 * The name table only grows, so a number stays valid while the program runs. Each material reaches
 * its own entries by number through an index, or by name with a scan.
 */
#include "engine/render/Material.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Material)

namespace {
// Every property name ever numbered, the known ones first so that their numbers are their places
// in Material::kKnownProperties. The names are few: those the content and the behaviours use.
std::vector<std::string>& propertyNames() {
    static std::vector<std::string> names(Material::kKnownProperties.begin(), Material::kKnownProperties.end());
    return names;
}
}  // namespace

MaterialPropertyId Material::propertyId(std::string_view name) {
    auto& names = propertyNames();
    // An unknown name is added at the end, so merely asking for its number registers it.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return MaterialPropertyId(i);
    names.emplace_back(name);
    return MaterialPropertyId(names.size() - 1);
}

void MaterialFloats::add(MaterialPropertyId id, float value) {
    const auto& names = propertyNames();
    if (id < 0 || std::size_t(id) >= names.size()) return;
    // Setting number 4 first on an empty material grows the index to five places, all -1, then
    // points place 4 at entry 0.
    if (placeOfId_.size() <= std::size_t(id)) placeOfId_.resize(std::size_t(id) + 1, -1);
    placeOfId_[std::size_t(id)] = int(values_.size());
    values_.push_back({names[std::size_t(id)], id, value});
}

void loadMaterialFloats(const Json& j, MaterialFloats& out, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("Material \"floats\" must be an object of names and numbers");
    for (auto& item : j.items()) {
        const std::string& name = item.key();
        const Json& v = item.value();
        if (!v.is_number()) ctx.fail("Material \"floats\": \"" + name + "\" is not a number");
        // The list is not cleared first, so loaded values are merged over those already set.
        out.set(Material::propertyId(name), v.get<float>());
    }
}

std::string materialFloatsToString(const MaterialFloats& floats) {
    std::string s;
    for (auto& e : floats.values()) {
        if (!s.empty()) s += ", ";
        s += e.name + "=" + toString(Value(e.value));
    }
    return s;
}

// Each readable needs a member function of its own, so the fold instantiates known<I> once per
// known property.
template <std::size_t... I>
void Material::describeKnown(TypeBuilder<Material>& type, std::index_sequence<I...>) {
    (type.readable(std::string(kKnownProperties[I]), &Material::known<I>), ...);
}

void Material::describe(TypeBuilder<Material>& type) {
    type.field("floats", &Material::floats_);
    describeKnown(type, std::make_index_sequence<kKnownProperties.size()>{});
}


void Material::setFloat(std::string_view name, float value) { setFloat(propertyId(name), value); }

float Material::getFloat(MaterialPropertyId id) const {
    const MaterialFloats::Entry* e = floats_.find(id);
    return e ? e->value : 0;
}

float Material::getFloat(std::string_view name) const {
    // Compares names directly instead of calling propertyId(), which would add an unknown name to
    // the shared table.
    for (auto& e : floats_.values())
        if (e.name == name) return e.value;
    return 0;
}

bool Material::hasProperty(MaterialPropertyId id) const { return floats_.find(id) != nullptr; }

bool Material::hasProperty(std::string_view name) const {
    return std::any_of(floats_.values().begin(), floats_.values().end(), [&](auto& e) { return e.name == name; });
}

float Material::fadeOpacity() const {
    // Uses find() because getFloat() would return 0 for a missing property, and 0 already counts
    // as slightly faded (opacity about 0.91). A value of 0.45 gives 0.55 / 1.1, so opacity 0.5.
    const MaterialFloats::Entry* fade = floats_.find(knownId("_FadeAmount"));
    return fade ? 1 - clamp01((fade->value + 0.1f) / 1.1f) : 1.0f;
}

}  // namespace engine
