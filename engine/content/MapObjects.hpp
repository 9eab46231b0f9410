#pragma once
// The objects a level places in its Tiled map, as scene objects. A scene object that names a map
// ("map": "tilemaps/level.tmj") gets the map's object layers as children, in the map's order:
// one child per object layer (and per group, holding its layers), named after the layer, and
// one child of its layer per Tiled object. Tile layers make no objects (a Tilemap component
// draws them).
//
// How a Tiled object becomes a scene object:
// - Its name is the object's name (required, without "/"); its class, when set, is the template
//   it is made from.
// - Units: one tile is one unit, as a Tilemap draws it by default: pixels are divided by the
//   map's tile width, y goes up, from the map's top-left corner (the map object's origin).
// - A point places the object at the point. A rectangle places it at its bottom centre (where a
//   side-view thing stands) and sizes its first BoxCollider2D to the rectangle, offset by half
//   the height; an object without one gets one (solid, unless "BoxCollider2D.isTrigger" says
//   otherwise). Tiled's rotation (degrees clockwise) turns the object.
// - An invisible object or layer is inactive.
// - Custom properties set fields, with Tiled's types: "Component.field" sets one field (the
//   component is added when the object lacks it; "Component.enabled" works too); a class-typed
//   property named after a component type sets that component's fields from its members; "tag",
//   "layer" and "active" set the object's own. A colour property ("#AARRGGBB") becomes a colour,
//   a file property a content path, an object property a reference to that map object by its
//   scene path. Layers take properties the same way.
// - Every value then goes through the same field setters as a scene file's, so every content
//   check applies, naming the map file and the object.
// The objects come out in the shape of a scene file's children, for the scene builder, so that
// templates, overrides and references behave as they do in a scene file.
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class TiledMap;

/// The scene-file children of the object at `objectPath` (its scene path) that carries `map`.
/// Throws ContentError, naming the map file and the object, on an object that cannot be placed.
nlohmann::json mapObjectsToScene(const TiledMap& map, std::string_view objectPath);

}  // namespace engine
