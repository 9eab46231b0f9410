/*
 * Loads the map lazily and converts its pixel and cell measures into local units. The other
 * methods reach the map through data(), which loads again only when the path has changed.
 * cellSize() sets the scale that cellRect() and layerOffset() build on.
 */
#include "engine/tilemap/Tilemap.hpp"

#include "engine/content/ContentLibrary.hpp"
#include "engine/content/ContentLimits.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/tilemap/TilemapCollider.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Tilemap)

namespace {
// Fewer pixels than this to a unit would make a tile wider than any level.
constexpr float kMinPixelsPerUnit = 0.01f;
constexpr float kMaxPixelsPerUnit = 1e5f;

// An empty result means accepted. NaN fails each comparison and is refused.
std::string checkPixelsPerUnit(const float& ppu) {
    if (ppu == 0 || (ppu >= kMinPixelsPerUnit && ppu <= kMaxPixelsPerUnit)) return {};
    return "must be 0 (one tile a unit) or from " + limits::numberText(kMinPixelsPerUnit) + " to " +
           limits::numberText(kMaxPixelsPerUnit) + ", not " + limits::numberText(ppu);
}
}  // namespace

void Tilemap::describe(TypeBuilder<Tilemap>& type) {
    type.field("map", &Tilemap::map)
        .field("pixelsPerUnit", &Tilemap::pixelsPerUnit, &checkPixelsPerUnit)
        .field("sortingOrder", &Tilemap::sortingOrder)
        .field("color", &Tilemap::color)
        .field("layer", &Tilemap::layer)
        .operation("setMap", &Tilemap::setMap);
}

void Tilemap::awake() { data(); }

const TiledMap* Tilemap::data() {
    if (map != loaded_) {
        // Recorded before loading, so a path that fails is tried and logged once, not on every
        // call.
        loaded_ = map;
        data_.reset();
        if (!map.empty()) {
            std::string error;
            data_ = TiledMap::load(engine().content(), map, error);
            if (!data_) engine().log().error("tile map of \"" + gameObject().path() + "\" refused: " + error);
        }
    }
    return data_.get();
}

void Tilemap::setMap(const std::string& path) {
    map = path;
    data();
    if (auto* collider = getComponent<TilemapCollider>()) collider->rebuild();
}

Vec2 Tilemap::cellSize() {
    const TiledMap* m = data();
    if (!m) return {};
    // At 0 a 16 x 24 pixel tile becomes 1 x 1.5 units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : float(m->tileWidth);
    return {float(m->tileWidth) / ppu, float(m->tileHeight) / ppu};
}

Rect Tilemap::cellRect(int col, int row) {
    Vec2 s = cellSize();
    // Rows go down while y goes up, so the bottom edge, row + 1, is the minimum: with unit cells,
    // row 0 spans -1 to 0.
    return {{float(col) * s.x, -float(row + 1) * s.y}, {float(col + 1) * s.x, -float(row) * s.y}};
}

Vec2 Tilemap::layerOffset(const TiledLayer& layer) {
    const TiledMap* m = data();
    if (!m) return {};
    Vec2 s = cellSize();
    // Pixels become tiles, then units; y changes sign because map offsets point down.
    return {layer.offset.x / float(m->tileWidth) * s.x, -layer.offset.y / float(m->tileHeight) * s.y};
}

}  // namespace engine
