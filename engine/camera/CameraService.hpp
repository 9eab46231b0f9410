#pragma once
// Moves the follow cameras after every component's lateUpdate and puts the main camera where the
// live one looks; answers where a world object appears on screen, for scripted taps.
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Camera;
class FollowCamera;

class CameraService : public EngineService {
public:
    explicit CameraService(Engine& engine);
    static CameraService& of(Engine& engine) { return engine.service<CameraService>(); }

    /// See Camera::main.
    Camera* mainCamera() const;
    /// The follow camera the main camera takes: the enabled one of highest priority, the one
    /// enabled last among equals. Null when there is none.
    FollowCamera* liveFollowCamera() const;
    /// The object of the collider under a screen point, through the main camera and on its
    /// event layers: where a tap that hits no widget goes. Null without a main camera.
    GameObject* worldTargetAt(Vec2 screenPoint);

    // Kept by the cameras themselves, from onEnable to onDisable.
    void add(Camera& camera);
    void remove(Camera& camera);
    void add(FollowCamera& camera);
    void remove(FollowCamera& camera);

    // EngineService
    void afterLateUpdate() override;
    bool screenPointOf(const GameObject& object, Vec2& out) override;

private:
    Engine& engine_;
    std::vector<Ref<Camera>> cameras_;              // in the order they were enabled
    std::vector<Ref<FollowCamera>> followCameras_;  // the same
};

}  // namespace engine
