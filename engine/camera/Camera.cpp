// The main view of the world and its point conversions.
#include "engine/camera/Camera.hpp"

#include <algorithm>

#include "engine/camera/CameraService.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/UiService.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)

void Camera::describe(TypeBuilder<Camera>& type) {
    type.field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("eventMask", &Camera::eventMask);
}

// Null when the service is not found, so callers need a fallback, as WorldView::of has.
Camera* Camera::main(Engine& engine) {
    if (auto* service = engine.findService<CameraService>()) return service->mainCamera();
    return nullptr;
}

void Camera::awake() {
    // The picker captures the service, not this camera, so it does not dangle when this camera
    // goes; the service must outlive it.
    CameraService& cameras = CameraService::of(engine());
    // Taps on world objects are pointer events too: the UI's event pass routes them, even in a
    // scene without widgets, and asks the cameras what lies under the pointer.
    UiService::of(engine()).setWorldPicker([&cameras](Vec2 p) { return cameras.worldTargetAt(p); });
}

void Camera::onEnable() { CameraService::of(engine()).add(*this); }
void Camera::onDisable() { CameraService::of(engine()).remove(*this); }

float Camera::aspect() const {
    Vec2 s = engine().screenSize();
    return s.x > 0 && s.y > 0 ? s.x / s.y : 1.0f;
}

// orthographicSize is half the view's height: 5 on a 1600x800 screen gives {10, 5}. The floor also
// catches zero and negative sizes, which worldToViewport would otherwise divide by.
Vec2 Camera::halfExtents() const {
    float h = std::max(orthographicSize, 1e-4f);
    return {h * aspect(), h};
}

Rect Camera::viewRect() const {
    Vec2 c = transform().position().xy();
    Vec2 h = halfExtents();
    return {c - h, c + h};
}

// Maps 0..1 to -1..1 around the camera: x = 0.75 with a half-width of 8 lands 4 units right of
// centre. v.z is a distance from the camera's own z; worldToViewport is the inverse.
Vec3 Camera::viewportToWorld(Vec3 v) const {
    Vec3 p = transform().position();
    Vec2 h = halfExtents();
    return {p.x + (v.x * 2 - 1) * h.x, p.y + (v.y * 2 - 1) * h.y, p.z + v.z};
}

Vec3 Camera::worldToViewport(Vec3 w) const {
    Vec3 p = transform().position();
    Vec2 h = halfExtents();
    return {((w.x - p.x) / h.x + 1) * 0.5f, ((w.y - p.y) / h.y + 1) * 0.5f, w.z - p.z};
}

// Without a screen size this answers the view's centre. y is not flipped, so pixels here count
// upwards from the bottom, unlike those of WorldView::toScreen.
Vec2 Camera::screenToViewport(Vec2 px) const {
    Vec2 s = engine().screenSize();
    if (s.x <= 0 || s.y <= 0) return {0.5f, 0.5f};
    return {px.x / s.x, px.y / s.y};
}

Vec2 Camera::viewportToScreen(Vec2 v) const {
    Vec2 s = engine().screenSize();
    return {v.x * s.x, v.y * s.y};
}

Vec3 Camera::screenToWorld(Vec2 px) const { return viewportToWorld(Vec3{screenToViewport(px), 0}); }

Vec2 Camera::worldToScreen(Vec3 world) const { return viewportToScreen(worldToViewport(world).xy()); }

// The direction is the same for every pixel, as the projection is orthographic; only the origin
// moves, at the camera's z.
Ray Camera::screenPointToRay(Vec2 px) const { return Ray{screenToWorld(px), Vec3{0, 0, 1}}; }

}  // namespace engine
