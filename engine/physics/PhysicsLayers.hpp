#pragma once
// The 32 physics layers: their names and which pairs of them meet. Read from the content's
// physics.json by PhysicsWorld.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.hpp"

namespace engine {

class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    /// The defaults: the engine's built-in layer names, every layer meeting every layer, and
    /// earth gravity.
    PhysicsLayers();

    /// Applies a physics.json document. Every problem found is appended to `problems` (the parts
    /// that could be read are kept); returns true when there was none.
    bool apply(const nlohmann::json& doc, std::vector<std::string>& problems);

    /// Asked for every pair the physics looks at: kept inline.
    bool collide(int a, int b) const { return valid(a) && valid(b) && ((masks_[a] >> b) & 1u) != 0; }
    void setCollide(int a, int b, bool collide);
    /// Bit n set when `layer` meets layer n.
    std::uint32_t maskOf(int layer) const { return valid(layer) ? masks_[layer] : 0u; }
    int fromName(std::string_view name) const;
    std::string_view name(int layer) const;
    static bool valid(int layer) { return layer >= 0 && layer < kCount; }

    Vec2 gravity{0, -9.81f};

private:
    /// A layer given by name or by number; -1 with `problem` set when it is neither.
    int readLayer(const nlohmann::json& j, std::string& problem) const;
    std::array<std::string, kCount> names_;
    std::array<std::uint32_t, kCount> masks_;
};

}  // namespace engine
