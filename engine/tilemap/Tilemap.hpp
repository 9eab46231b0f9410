#pragma once
// A Tiled map placed in the scene: the component holds the map's layers, grid and tilesets for
// the renderer to draw, and for TilemapCollider to build its boxes from.
//
/// Contracts:
/// - The map's top-left corner sits at the object's origin; columns go right (+x) and rows go
///   down (-y), in the object's local units, so the object's scale and rotation apply.
/// - `pixelsPerUnit` 0 (the default) makes one tile one unit wide (the tile's height follows
///   its pixel proportions); otherwise a tile is tileWidth / pixelsPerUnit units wide.
/// - With `layer` set, only the tile layer of that name is drawn ("Theme/Floor" inside a group),
///   so that several objects can show the layers of one map apart; empty draws every one.
/// - The map is read on first use (at the latest when the object first becomes active); a map
///   that cannot be read leaves the component empty, with the reason in the log.
#include <memory>
#include <string>

#include "engine/content/TiledMap.hpp"
#include "engine/core/Component.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace engine {

class Tilemap : public Component {
public:
    std::string map;  // content path, "tilemaps/level.tmj"
    float pixelsPerUnit = 0;
    int sortingOrder = 0;
    Color color{};
    std::string layer;

    /// The map, read if need be. Null when there is none or it cannot be read.
    const TiledMap* data();
    /// Reads another map (content-callable); the collider on the same object follows.
    void setMap(const std::string& path);

    /// The size of one tile in local units (zero without a map).
    Vec2 cellSize();
    /// A cell's rectangle in local units, without the layer's offset.
    Rect cellRect(int col, int row);
    /// A layer's offset in local units.
    Vec2 layerOffset(const TiledLayer& layer);

    /// Calls `f(layer, col, row, localRect, tile)` for every filled cell of the visible layers,
    /// bottom layer first, rows from the top: what the renderer draws.
    template <class F> void forEachTile(F&& f);

    void awake() override;
    static void describe(TypeBuilder<Tilemap>& type);

private:
    std::shared_ptr<const TiledMap> data_;
    std::string loaded_;  // the path data_ was read from, or tried
};

template <class F> void Tilemap::forEachTile(F&& f) {
    const TiledMap* m = data();
    if (!m) return;
    for (const TiledLayer& layer : m->layers) {
        if (!layer.visible || (!this->layer.empty() && layer.name != this->layer)) continue;
        Vec2 shift = layerOffset(layer);
        for (int row = 0; row < layer.height; ++row)
            for (int col = 0; col < layer.width; ++col) {
                TileRef ref;
                if (!m->tile(layer.gid(col, row), ref)) continue;
                Rect r = cellRect(col, row);
                f(layer, col, row, Rect{r.min + shift, r.max + shift}, ref);
            }
    }
}

}  // namespace engine
