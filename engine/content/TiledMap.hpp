#pragma once
// A tile map made with the Tiled editor, read from its JSON form (.tmj): an orthogonal grid of
// tile layers, with the tilesets (embedded, or external .tsj files) that their tiles come from,
// and the object layers where a level places its doors, zones, spawn points and props.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Value.hpp"

namespace engine {

class ContentLibrary;

/// A custom property of a map, layer or object, as Tiled types it: "bool", "int", "float",
/// "string", "color" ("#AARRGGBB", or empty when unset), "file" (a path relative to the map's
/// folder), "object" (a Tiled object id, 0 for none) or "class".
struct TiledProperty {
    std::string name;
    std::string type;
    std::string propertyType;  // the custom type it belongs to (a class or an enum); may be empty
    Value value;               // monostate for a class
    /// The members of a class value, as written (Tiled keeps only those set apart from the
    /// class's defaults). The file gives them no type: a member's `type` is "bool", "int",
    /// "float", "string" or "class" from the JSON value itself.
    std::vector<TiledProperty> members;
};

struct TiledTileset {
    int firstGid = 1;
    std::string name;
    std::string image;  // content path of the picture, "tilemaps/tiles.png"
    int imageWidth = 0, imageHeight = 0;
    int tileWidth = 0, tileHeight = 0;
    int columns = 0, tileCount = 0;
    int margin = 0, spacing = 0;
    std::string source;  // content path of the external tileset file; empty when embedded
    bool contains(std::uint32_t gid) const { return gid >= std::uint32_t(firstGid) && gid < std::uint32_t(firstGid + tileCount); }
};

struct TiledLayer {
    std::string name;  // group names are joined with "/", "Walls/Solid"
    int width = 0, height = 0;
    /// Row by row from the top; 0 is an empty cell. The top bits are Tiled's flip flags.
    std::vector<std::uint32_t> gids;
    bool visible = true;
    float opacity = 1;
    Vec2 offset{};  // pixels, right and down
    std::vector<TiledProperty> properties;

    std::uint32_t gid(int col, int row) const {
        return col < 0 || row < 0 || col >= width || row >= height ? 0u : gids[std::size_t(row) * width + col];
    }
    const TiledProperty* property(std::string_view name) const;
    bool boolProperty(std::string_view name, bool fallback = false) const;
};

/// One object of an object layer. Positions are Tiled's: pixels from the map's top-left corner,
/// y down; a rectangle's (x, y) is its top-left corner, about which it is rotated.
struct TiledObject {
    enum class Shape { Rectangle, Point, Ellipse, Polygon, Polyline, Text, Tile };
    int id = 0;
    std::string name;
    std::string className;  // "class" (Tiled 1.9) or "type" (Tiled 1.8 and 1.10+)
    Shape shape = Shape::Rectangle;
    float x = 0, y = 0, width = 0, height = 0;
    float rotation = 0;  // degrees, clockwise
    bool visible = true;
    std::string templateFile;  // a Tiled object template (.tx) it comes from; empty for none
    std::vector<TiledProperty> properties;

    const TiledProperty* property(std::string_view name) const;
};

/// An object layer, or a group holding object layers (groups that hold only tile layers are
/// left out). Its visibility and offset are its own; a group's children sit inside it.
struct TiledObjectLayer {
    int id = 0;
    std::string name;
    bool group = false;
    bool visible = true;
    Vec2 offset{};  // pixels, right and down
    std::vector<TiledProperty> properties;
    std::vector<TiledObject> objects;       // an object layer's objects, in the map's order
    std::vector<TiledObjectLayer> layers;   // a group's object layers and groups, in the map's order
};

/// Where a tile's picture is: its tileset, the source rectangle in pixels, and how it is flipped.
struct TileRef {
    const TiledTileset* tileset = nullptr;
    int tilesetIndex = -1;
    int localId = 0;
    int x = 0, y = 0, width = 0, height = 0;  // in the tileset picture, from its top-left corner
    bool flipHorizontal = false, flipVertical = false, flipDiagonal = false;
};

class TiledMap {
public:
    static constexpr std::uint32_t kFlipHorizontal = 0x80000000u;
    static constexpr std::uint32_t kFlipVertical = 0x40000000u;
    static constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
    static constexpr std::uint32_t kRotateHex = 0x10000000u;
    static constexpr std::uint32_t kGidMask = 0x0FFFFFFFu;

    /// Reads the map at a content path ("tilemaps/level.tmj"). Null, with `error` naming the file
    /// and what is wrong, when it is missing or malformed. Paths that climb out of the content
    /// folder are refused.
    static std::shared_ptr<const TiledMap> load(const ContentLibrary& content, std::string_view path,
                                                std::string& error);

    std::string file;  // the content path it was read from
    int width = 0, height = 0;  // in tiles
    int tileWidth = 0, tileHeight = 0;  // in pixels
    std::vector<TiledLayer> layers;  // tile layers only, bottom first, groups flattened
    std::vector<TiledObjectLayer> objectLayers;  // bottom first, groups kept as groups
    std::vector<TiledTileset> tilesets;  // by firstGid
    std::vector<TiledProperty> properties;

    const TiledLayer* layer(std::string_view name) const;
    /// The picture of a cell's gid. False for an empty cell.
    bool tile(std::uint32_t gid, TileRef& out) const;
};

}  // namespace engine
