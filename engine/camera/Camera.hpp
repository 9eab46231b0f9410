#pragma once
// The camera that shows the world: a 2D orthographic view centred on its object's position, with
// the conversions between world, viewport and screen points that taps and UI anchors need.
//
/// Contracts:
/// - The view is `2 * orthographicSize` world units high and that times the screen's aspect wide
///   (the aspect is read from the engine's screen size at every call, so a resized window needs
///   nothing). The object's rotation and scale are ignored.
/// - Viewport points run 0..1 from the bottom left of the view; screen points are pixels, origin
///   bottom left, as the input reports them. The z of a viewport point is the distance in front
///   of the camera (along +z); world points made from screen points lie on the camera's plane.
/// - The main camera is the first enabled Camera on an active object tagged "MainCamera", else
///   the first enabled Camera at all ("first" in the order in which they were enabled, which for
///   a loaded scene is file order).
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {

class Engine;

/// A ray from the camera into the world.
struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};
    Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    /// Physics layers whose colliders receive the pointer's down and click events (-1: all).
    int eventMask = -1;

    /// The main camera of the live scene, or null when there is none.
    static Camera* main(Engine& engine);

    /// Screen width over height; 1 while the screen has no size.
    float aspect() const;
    /// The visible world rectangle.
    Rect viewRect() const;

    Vec3 viewportToWorld(Vec3 viewport) const;
    Vec3 worldToViewport(Vec3 world) const;
    Vec3 screenToWorld(Vec2 screenPixels) const;
    Vec2 worldToScreen(Vec3 world) const;
    Vec2 screenToViewport(Vec2 screenPixels) const;
    Vec2 viewportToScreen(Vec2 viewport) const;
    /// The ray through a screen point: it starts on the camera's plane and runs along +z.
    Ray screenPointToRay(Vec2 screenPixels) const;

    std::uint32_t eventLayerMask() const { return static_cast<std::uint32_t>(eventMask); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Camera>& type);

private:
    /// Half the view's size in world units (never zero, so conversions stay finite).
    Vec2 halfExtents() const;
};

}  // namespace engine
