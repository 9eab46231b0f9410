#pragma once
// The finale's runner controls on the player. While `foreverRunSystem` is on, the player runs to
// the right by itself and tap walking is off: the player can only jump, jump again in the air and
// slide, from the on-screen buttons (through the hub) or, on desktop, from Space and C. During the
// finale's introduction dialogue it walks slowly, then stands at the stop trigger.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {
class Animator;
class Collider;
class PhysicsWorld;
class Rigidbody2D;
}  // namespace engine

namespace game {

class PlayerController;

class ForeverRunController : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    /// A point at the character's feet; the ground check looks around it.
    engine::Ref<engine::GameObject> GroundCheck;
    /// Names of the physics layers that count as ground.
    std::vector<std::string> whatIsGround{"Ground"};
    engine::Ref<engine::Animator> anim;

    bool grounded = false;
    bool isJumping = false;
    bool isDoubleJumping = false;
    bool isSliding = false;
    bool canWalkOnTutorial = false;
    /// Freezes the character where it stands.
    bool stopPlayer = false;
    /// Jump and slide are ignored (the ending sets it).
    bool stopControllingPlayer = false;
    bool foreverRunSystem = false;
    float runSpeed = 4;
    /// The vertical velocity a jump gives (set, not added).
    float jumpforce = 7;

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

    /// The on-screen jump button (through the hub).
    void jump();
    /// The on-screen slide button (through the hub).
    void slide();
    void jumpOnKeyboard();
    void slideOnKeyboard();
    void ActivateForeverRunSystem(bool handler);
    bool getForeverRunStatus() const { return foreverRunSystem; }
    bool playerIsDoubleJumping() const { return isDoubleJumping; }
    void stopPlayerControl() { stopControllingPlayer = true; }
    void stopPlayerOnEndingGame() { stopPlayer = true; }
    /// After the teleport out of the finale every sound of the player is silent, until a scene
    /// loads again.
    void StopVolumeAfterTeleport();

    static void describe(engine::TypeBuilder<ForeverRunController>& type);

private:
    void runningStep();
    void groundCheck();
    void setJumpVelocity();
    /// Runner mode on, in the finale, with the controls not blocked.
    bool controlsOpen() const;
    bool alive() const;
    bool tutorialDialogueRunning() const;
    bool inFinale() const;
    /// The keys count only on desktop; a phone has neither.
    bool keysAvailable() const;
    void setVerticalVelocity(float vy);
    void takeOff();
    engine::Routine delayJumping(float time);
    engine::Routine delaySliding(float time);

    engine::Ref<engine::Rigidbody2D> body_;
    engine::PhysicsWorld* world_ = nullptr;  // the engine's, found once
    std::uint32_t groundMask_ = 0;
};

}  // namespace game
