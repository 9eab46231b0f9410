// The camera pass of the frame and the screen points of world objects.
#include "engine/camera/CameraService.hpp"

#include <algorithm>

#include "engine/camera/Camera.hpp"
#include "engine/camera/FollowCamera.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

namespace {
template <class T> void addOnce(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
    list.emplace_back(item);
}
template <class T> void removeFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}
}  // namespace

CameraService::CameraService(Engine& engine) : engine_(engine) {}

void CameraService::add(Camera& camera) { addOnce(cameras_, camera); }
void CameraService::remove(Camera& camera) { removeFrom(cameras_, camera); }
void CameraService::add(FollowCamera& camera) { addOnce(followCameras_, camera); }
void CameraService::remove(FollowCamera& camera) { removeFrom(followCameras_, camera); }

Camera* CameraService::mainCamera() const {
    Camera* first = nullptr;
    for (const auto& ref : cameras_) {
        Camera* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

FollowCamera* CameraService::liveFollowCamera() const {
    FollowCamera* live = nullptr;
    for (const auto& ref : followCameras_) {
        FollowCamera* f = ref.get();
        if (!f || !f->isActiveAndEnabled()) continue;
        if (!live || f->priority >= live->priority) live = f;
    }
    return live;
}

void CameraService::afterLateUpdate() {
    if (followCameras_.empty()) return;
    float dt = engine_.time().deltaTime();
    Vec2 screen = engine_.screenSize();
    float aspect = screen.x > 0 && screen.y > 0 ? screen.x / screen.y : 1.0f;
    // Every follow camera keeps tracking, so that a switch to another one shows it settled.
    // Index loop: the list holds references only and does not change during the steps.
    for (std::size_t i = 0; i < followCameras_.size(); ++i)
        if (FollowCamera* f = followCameras_[i].get(); f && f->isActiveAndEnabled()) f->step(dt, aspect);

    FollowCamera* live = liveFollowCamera();
    Camera* main = mainCamera();
    if (!live || !main) return;
    Vec3 view = live->viewPosition();
    Vec3 at = main->transform().position();
    main->transform().setPosition(Vec3{view.x, view.y, at.z});
    main->orthographicSize = live->orthographicSize;
}

GameObject* CameraService::worldTargetAt(Vec2 p) {
    Camera* cam = mainCamera();
    if (!cam) return nullptr;
    Collider* hit = PhysicsWorld::of(engine_).pick(cam->screenToWorld(p).xy(), cam->eventLayerMask());
    return hit ? &hit->gameObject() : nullptr;
}

bool CameraService::screenPointOf(const GameObject& object, Vec2& out) {
    if (!object.activeInHierarchy()) return false;
    if (object.getComponentInParent<Canvas>()) return false;  // a widget: the UI answers
    Camera* cam = mainCamera();
    if (!cam) return false;
    // A collider's centre, where there is one: that is where a tap picks the object.
    Vec3 at = object.transform().position();
    if (Collider* c = object.getComponent<Collider>(); c && c->isActiveAndEnabled()) at = Vec3{c->bounds().center(), at.z};
    Vec2 p = cam->worldToScreen(at);
    Vec2 screen = engine_.screenSize();
    if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) return false;
    out = p;
    return true;
}

}  // namespace engine
