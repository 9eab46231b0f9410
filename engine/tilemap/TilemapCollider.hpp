#pragma once
// The collider of a tile map: the solid tiles of the Tilemap on the same object, merged into
// few boxes. It is a Collider like any other (layer, trigger, contacts, queries).
//
/// Contracts:
/// - Solid tiles are the filled cells of the layer named by `layer`; with `layer` empty, of every
///   tile layer whose bool property "collision" is true or whose name is "Solid" or "Collision".
/// - Neighbouring solid cells merge into rectangles (see mergeSolidCells), so a body meets the
///   collider once however many tiles it touches. `offset` moves every box; `size` is unused.
#include <string>
#include <vector>

#include "engine/physics/Collider.hpp"

namespace engine {

class TilemapCollider : public Collider {
public:
    std::string layer;

    /// The boxes, in local units before the object's scale (without `offset`).
    const std::vector<ColliderBox>& boxes() const { return boxes_; }
    /// Builds the boxes again from the Tilemap (done when enabled, and when the map changes).
    void rebuild();

    void collectBoxes(std::vector<ColliderBox>& out) const override;
    void onEnable() override;
    static void describe(TypeBuilder<TilemapCollider>& type);

private:
    std::vector<ColliderBox> boxes_;
};

}  // namespace engine
