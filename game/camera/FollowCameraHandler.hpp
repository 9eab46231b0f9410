#pragma once
// The follow camera's target: an object of its own that glides towards whatever should be
// watched (the player, a hacked guard, the boss). The follow camera ("CM vcam1") follows this
// object, not the watched one, so a change of subject is a smooth pan rather than a jump.
#include "engine/core/Component.hpp"

namespace game {

class Game;

class FollowCameraHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::GameObject> gameObjectToFollow;
    /// World units per second.
    float speedFollowCamera = 0;
    float defaultSpeed = 5;
    float temporarySpeed = 10;
    bool coroutineIsRunning = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    /// One step towards the watched object, never past it; z stays 0.
    void followGameObject();
    void changeGameObjectToFollow(engine::GameObject* obj) { gameObjectToFollow = obj; }
    /// For a watched object that was teleported (a respawn, a passage): the target and every
    /// follow camera on it are on it at the next camera step, with no pan from where they were.
    void cutToTarget();
    /// The same by object path, for content and scripts.
    void changeGameObjectToFollowByName(const std::string& path);
    /// Raises the speed to `temporarySpeed` for `time` seconds of game time; a request while a
    /// raised period runs is ignored.
    void temporaryFollowCameraSpeed(float time);

    static void describe(engine::TypeBuilder<FollowCameraHandler>& type);

private:
    engine::Routine temporarySpeedRoutine(float time);
    void jumpToTarget();
    bool jumpPending_ = false;
};

}  // namespace game
