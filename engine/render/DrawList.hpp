#pragma once
// What the world shows this frame, in the order it is drawn. A backend paints the list as it
// is and decides nothing about order itself.
//
/// Contracts:
/// - Items are the enabled sprites, the particle effects with particles alive, and the tile maps
///   of active objects. They are drawn by sorting layer (the "sortingLayers" list of
///   content/game.json, back to front; an unlisted or empty name draws in "Default"), then by
///   sorting order within the layer, then by depth (farther from the camera, a larger z, first),
///   then in scene order. Tile maps draw in "Default".
/// - The light is the first enabled global light in scene order; the others count for nothing.
/// - Overlays are the enabled screen overlays by sorting order, lowest first, scene order among
///   equals; each says whether it goes below the UI or above it.
/// - A sprite's item carries the look of the Material on its object (MaterialLook.hpp) at the
///   frame's game time.
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/render/MaterialLook.hpp"

namespace engine {

class Component;
class Engine;
class GameObject;
class GlobalLight2D;
class ParticleSystem;
class ScreenOverlay;
class SortingLayers;
class SpriteRenderer;
class Tilemap;

struct DrawItem {
    enum class Kind : std::uint8_t { Sprite, Particles, Tiles };
    Kind kind;
    int layer;     // the sorting layer's place, back to front
    int order;     // the sorting order within the layer
    float z;       // depth: larger is farther
    int sequence;  // scene order, the last tie-breaker
    Component* what;
    /// A sprite's material look this frame (the plain look without a material).
    MaterialLook look;

    const SpriteRenderer& sprite() const;
    const ParticleSystem& particles() const;
    Tilemap& tiles() const;  // a painter builds its picture of the map lazily
};

class DrawList {
public:
    /// Finds what the live scene shows, in drawing order. Once per frame, before painting.
    void collect(Engine& engine);

    const std::vector<DrawItem>& items() const { return items_; }
    const GlobalLight2D* light() const { return light_; }
    const std::vector<const ScreenOverlay*>& overlays() const { return overlays_; }

private:
    /// What a component is to the list, found once per type: the walk runs every frame over
    /// every component, and a chain of dynamic_casts each time would be most of its cost.
    enum class Drawn : std::uint8_t { Nothing, Sprite, Particles, Tiles, Light, Overlay, Material };
    Drawn drawnOf(const Component& component);
    void walk(GameObject& object);

    std::vector<std::pair<const std::type_info*, Drawn>> kinds_;
    std::vector<DrawItem> items_;
    std::vector<const ScreenOverlay*> overlays_;
    const GlobalLight2D* light_ = nullptr;
    SortingLayers* layers_ = nullptr;  // valid during collect()
    double time_ = 0;                  // the game clock of the frame being collected
    int sequence_ = 0;
};

}  // namespace engine
