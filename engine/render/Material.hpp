#pragma once
// The look of a sprite or UI image beyond its colour: named float properties, as a shader would
// take them. Sits on the same object as the SpriteRenderer (or UI image) it belongs to, so each
// object has its own instance. Content gives the starting values:
//
//   {"type": "Material", "floats": {"_FadeAmount": -0.1, "_OutlineAlpha": 0}}
//
// The properties the game's behaviours drive: "_FadeAmount" (-0.1 fully shown .. 1 fully gone,
// fadeOpacity()), "_OutlineAlpha", "_Glow", "_HsvShift", "_GlitchAmount", "_ChromAberrAmount",
// "_ChromAberrAlpha", "_NegativeAmount", "_PosterizeGamma", "_HologramStripesAmount",
// "_FlickerPercent", "_WaveAmount", "_WaveSpeed". What each looks like on screen is worked out
// in MaterialLook.hpp, once a frame for every sprite the draw list holds.
// Any other name is kept as a value: readable, but not drawn. Scripts read the properties
// above as fields of Material ("expect Player Material _FadeAmount >= 1"). Behaviours that set
// properties every frame name them by number (knownId, propertyId), found without comparing names.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/FieldCodec.hpp"
#include "engine/core/Value.hpp"

namespace engine {

/// A property's name as a number (Material::propertyId), the same for every material.
using MaterialPropertyId = int;

/// The named floats of a material, in the order they were first set.
class MaterialFloats {
public:
    struct Entry {
        std::string name;
        MaterialPropertyId id = -1;
        float value = 0;
    };
    const std::vector<Entry>& values() const { return values_; }
    const Entry* find(MaterialPropertyId id) const {
        if (id < 0 || std::size_t(id) >= placeOfId_.size()) return nullptr;
        int at = placeOfId_[std::size_t(id)];
        return at >= 0 ? &values_[std::size_t(at)] : nullptr;
    }
    /// Sets (and, when new, adds) a property. Behaviours do so every frame: kept inline.
    void set(MaterialPropertyId id, float value) {
        if (auto* e = const_cast<Entry*>(find(id))) e->value = value;
        else add(id, value);
    }

private:
    void add(MaterialPropertyId id, float value);

    std::vector<Entry> values_;
    std::vector<int> placeOfId_;  // where each property number stands in values_ (-1: not set)
};

void loadMaterialFloats(const Json& j, MaterialFloats& out, LoadContext& ctx);
std::string materialFloatsToString(const MaterialFloats& floats);

template <> struct FieldCodec<MaterialFloats> {
    static void load(const Json& j, MaterialFloats& v, LoadContext& c) { loadMaterialFloats(j, v, c); }
    static Value read(const MaterialFloats& v) { return materialFloatsToString(v); }
};

class Material : public Component {
public:
    static constexpr std::array<std::string_view, 13> kKnownProperties = {
        "_FadeAmount",      "_OutlineAlpha",    "_Glow",           "_HsvShift",
        "_GlitchAmount",    "_ChromAberrAmount", "_ChromAberrAlpha", "_NegativeAmount",
        "_PosterizeGamma",  "_HologramStripesAmount", "_FlickerPercent", "_WaveAmount",
        "_WaveSpeed"};

    /// The number of a property name; the known properties above are numbered in their order.
    static MaterialPropertyId propertyId(std::string_view name);
    /// The number of a known property, worked out when compiling (a name not known fails then).
    static consteval MaterialPropertyId knownId(std::string_view name) {
        for (std::size_t i = 0; i < kKnownProperties.size(); ++i)
            if (kKnownProperties[i] == name) return MaterialPropertyId(i);
        throw "not a known material property";
    }

    /// Sets (and, when new, adds) a property.
    void setFloat(MaterialPropertyId id, float value) { floats_.set(id, value); }
    void setFloat(std::string_view name, float value);
    /// The property's value; 0 when the material has no such property.
    float getFloat(MaterialPropertyId id) const;
    float getFloat(std::string_view name) const;
    bool hasProperty(MaterialPropertyId id) const;
    bool hasProperty(std::string_view name) const;
    const MaterialFloats& floats() const { return floats_; }

    /// Opacity factor from "_FadeAmount": 1 without it or at -0.1 and below, 0 at 1 and above.
    float fadeOpacity() const;

    static void describe(TypeBuilder<Material>& type);

private:
    template <std::size_t I> float known() const { return getFloat(MaterialPropertyId(I)); }
    template <std::size_t... I> static void describeKnown(TypeBuilder<Material>& type, std::index_sequence<I...>);

    MaterialFloats floats_;
};

}  // namespace engine
