#pragma once
// The finale's boss: once the introduction is over it runs after the player, fast until it is a
// few steps behind, then at a steady speed for good. It strikes the player once, and at the end
// of the game it dissolves.
#include "engine/core/Component.hpp"

namespace engine {
class Animator;
class Collider;
class Material;
class Rigidbody2D;
}  // namespace engine

namespace game {

class Game;
class TutorialStage3Handler;

class BossController : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Material> mat;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<TutorialStage3Handler> tutorial;
    /// The dissolve: -0.1 shown .. 1 gone, and its speed per second.
    float fadeAmount = -0.1f;
    float fadeSpeed = 0.5f;
    /// Caught up with the player: from then on it keeps its cruising speed.
    bool reachedPlayer = false;
    bool Attacked = false;
    bool fadeFinished = false;

    /// Speeds of the chase, and how far behind the player the catch-up ends.
    static constexpr float kCatchUpSpeed = 10;
    static constexpr float kCruiseSpeed = 8;
    static constexpr float kCatchUpDistance = 6;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;

    /// One step of the dissolve.
    void startEndOfGameFade();
    bool isBossFadeFinished() const { return fadeFinished; }

    static void describe(engine::TypeBuilder<BossController>& type);
};

}  // namespace game
