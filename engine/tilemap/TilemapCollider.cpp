/*
 * Turns the solid layers of the Tilemap on the same object into collider boxes. rebuild() selects
 * layers, makes a mask of each one's filled cells, merges it and stores the boxes without the
 * collider's offset; collectBoxes() adds that offset to the copies it hands out.
 */
#include "engine/tilemap/TilemapCollider.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/tilemap/TileRectMerge.hpp"
#include "engine/tilemap/Tilemap.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(TilemapCollider)

void TilemapCollider::describe(TypeBuilder<TilemapCollider>& type) {
    type.base<Collider>().field("layer", &TilemapCollider::layer).operation("rebuild", &TilemapCollider::rebuild);
}

namespace {
bool marksSolid(const TiledLayer& l) {
    // The slash keeps whole names apart: "Theme/Solid" matches, "NotSolid" does not.
    return l.boolProperty("collision") || l.name == "Solid" || l.name == "Collision" ||
           l.name.ends_with("/Solid") || l.name.ends_with("/Collision");
}
}  // namespace

void TilemapCollider::onEnable() {
    // Built first, so the boxes exist before the base class enables the collider.
    rebuild();
    Collider::onEnable();
}

void TilemapCollider::rebuild() {
    // Without a Tilemap or a readable map the list stays empty, and shapeChanged() still runs, so
    // old boxes do not linger.
    boxes_.clear();
    Tilemap* tilemap = getComponent<Tilemap>();
    const TiledMap* m = tilemap ? tilemap->data() : nullptr;
    if (!tilemap) engine().log().error("TilemapCollider on \"" + gameObject().path() + "\" needs a Tilemap on its object");
    if (m) {
        Vec2 cell = tilemap->cellSize();
        bool found = false;
        // Layer by layer, each with its own offset.
        for (const TiledLayer& l : m->layers) {
            // A named layer is taken by name alone, whether or not it is marked solid.
            if (layer.empty() ? !marksSolid(l) : l.name != layer) continue;
            found = true;
            std::vector<std::uint8_t> solid(l.gids.size());
            for (std::size_t i = 0; i < l.gids.size(); ++i) solid[i] = (l.gids[i] & TiledMap::kGidMask) != 0;
            Vec2 shift = tilemap->layerOffset(l);
            for (const TileRect& r : mergeSolidCells(l.width, l.height, solid)) {
                ColliderBox b;
                b.size = {float(r.width) * cell.x, float(r.height) * cell.y};
                // Rows count down, hence the minus. With unit cells, a rectangle at column 2, row
                // 1, 4 wide and 2 high is centred at (4, -2), before the layer's shift.
                b.center = Vec2{(float(r.col) + float(r.width) * 0.5f) * cell.x,
                                -(float(r.row) + float(r.height) * 0.5f) * cell.y} + shift;
                boxes_.push_back(b);
            }
        }
        if (!found)
            engine().log().warning(m->file + ": no " +
                                   (layer.empty() ? std::string("solid layer (a layer named \"Solid\" or \"Collision\", or with the property \"collision\")")
                                                  : "layer named \"" + layer + "\"") +
                                   " for the collider of \"" + gameObject().path() + "\"");
    }
    shapeChanged();
}

void TilemapCollider::collectBoxes(std::vector<ColliderBox>& out) const {
    for (ColliderBox b : boxes_) {
        b.center += offset;
        out.push_back(b);
    }
}

}  // namespace engine
