/*
 * Turns the live scene into flat, sorted lists for a painter. collect() resets the frame's state
 * and walks each root depth first; every component met is classified by its dynamic type and goes
 * to the item list, the overlay list or the single light slot. One counter numbers the items of
 * all kinds as they are appended, so ties can be settled in the sort that follows. The lists point
 * at the scene's own components, so they hold only while those components live, and the next
 * collect() replaces them.
 */
#include "engine/render/DrawList.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/render/GlobalLight2D.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/ScreenOverlay.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/tilemap/Tilemap.hpp"

namespace engine {

// These casts are unchecked, so test kind first: walk() stores each kind only with a component of
// the matching class.
const SpriteRenderer& DrawItem::sprite() const { return static_cast<const SpriteRenderer&>(*what); }
const ParticleSystem& DrawItem::particles() const { return static_cast<const ParticleSystem&>(*what); }
Tilemap& DrawItem::tiles() const { return static_cast<Tilemap&>(*what); }

void DrawList::collect(Engine& engine) {
    // clear() keeps the capacity, so a frame with no more items than before allocates nothing.
    // kinds_ is left alone, because what a type is to the list does not change between frames.
    items_.clear();
    overlays_.clear();
    light_ = nullptr;
    sequence_ = 0;
    layers_ = &engine.service<SortingLayers>();
    time_ = engine.time().time();
    for (std::size_t i = 0; i < engine.rootCount(); ++i) walk(engine.root(i));
    // The scene order makes the order total, so a plain sort (which needs no buffer) is stable.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther from the camera (larger z) first
        return a.sequence < b.sequence;
    });
    // Few overlays: an insertion sort keeps scene order among equals without a buffer.
    for (std::size_t i = 1; i < overlays_.size(); ++i)
        for (std::size_t j = i; j > 0 && overlays_[j - 1]->sortingOrder > overlays_[j]->sortingOrder; --j)
            std::swap(overlays_[j - 1], overlays_[j]);
    layers_ = nullptr;
}

DrawList::Drawn DrawList::drawnOf(const Component& c) {
    // Comparing addresses is enough: if one type had two type_info objects, it would merely get a
    // second entry with the same answer.
    const std::type_info* type = &typeid(c);
    for (auto& [t, d] : kinds_)
        if (t == type) return d;
    // A subclass passes its base's cast, so a class derived from SpriteRenderer is drawn as a
    // sprite. Nothing is remembered too, which spares undrawn types the whole chain next time.
    Drawn d = dynamic_cast<const SpriteRenderer*>(&c)  ? Drawn::Sprite
              : dynamic_cast<const ParticleSystem*>(&c) ? Drawn::Particles
              : dynamic_cast<const Tilemap*>(&c)        ? Drawn::Tiles
              : dynamic_cast<const GlobalLight2D*>(&c)  ? Drawn::Light
              : dynamic_cast<const ScreenOverlay*>(&c)  ? Drawn::Overlay
              : dynamic_cast<const Material*>(&c)       ? Drawn::Material
                                                        : Drawn::Nothing;
    kinds_.emplace_back(type, d);
    return d;
}

void DrawList::walk(GameObject& o) {
    // Returning here skips the whole subtree, not just this object's components.
    if (!o.activeInHierarchy() || o.isRemoved()) return;
    // The object's material, wherever it stands among its components.
    const Material* material = nullptr;
    // This needs its own pass, since the material may stand after the sprite that uses it. The
    // first one not removed wins, whether or not it is enabled.
    for (std::size_t i = 0; i < o.componentCount() && !material; ++i) {
        Component& c = o.component(i);
        if (!c.isRemoved() && drawnOf(c) == Drawn::Material) material = &static_cast<const Material&>(c);
    }
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.component(i);
        if (c.isRemoved() || !c.enabled()) continue;
        // Called only in the cases that add an item, so other components cost no position lookup.
        auto z = [&o] { return o.transform().position().z; };
        switch (drawnOf(c)) {
            case Drawn::Sprite: {
                auto& s = static_cast<SpriteRenderer&>(c);
                // Named objects glitch and flicker each in their own moments, the same in every run.
                auto seed = material ? std::uint32_t(std::hash<std::string>{}(o.name())) : 0u;
                items_.push_back({DrawItem::Kind::Sprite, layers_->index(s.sortingLayer), s.sortingOrder, z(),
                                  sequence_++, &s, MaterialLook::of(material, time_, seed)});
                break;
            }
            case Drawn::Particles: {
                auto& p = static_cast<ParticleSystem&>(c);
                if (p.particleCount() > 0)
                    items_.push_back({DrawItem::Kind::Particles, layers_->index(p.sortingLayer), p.sortingOrder, z(),
                                      sequence_++, &p, MaterialLook{}});
                break;
            }
            case Drawn::Tiles: {
                auto& t = static_cast<Tilemap&>(c);
                items_.push_back(
                    {DrawItem::Kind::Tiles, layers_->index(""), t.sortingOrder, z(), sequence_++, &t, MaterialLook{}});
                break;
            }
            case Drawn::Light:
                if (!light_) light_ = &static_cast<const GlobalLight2D&>(c);
                break;
            case Drawn::Overlay: overlays_.push_back(&static_cast<const ScreenOverlay&>(c)); break;
            case Drawn::Material:
            case Drawn::Nothing: break;
        }
    }
    // Children are numbered after their parent's components, so at equal layer, order and depth a
    // child is painted over its parent.
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(o.child(i));
}

}  // namespace engine
