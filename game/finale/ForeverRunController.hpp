#pragma once
// The finale's runner controls on the player. While `foreverRunSystem` is on, the player runs to
// the right by itself and tap walking is off: the player can only jump, jump again in the air and
// slide, from the on-screen buttons (through the hub) or, on desktop, from Space and C. During the
// finale's introduction dialogue it walks slowly, then stands at the stop trigger.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/PhysicsTypes.hpp"

namespace engine {
class Animator;
class Collider;
class PhysicsWorld;
class Rigidbody2D;
class TilemapCollider;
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

    /// True when the feet box around `feet` lies well inside the ground box the world last
    /// found under them, and that box has neither moved nor changed since.
    bool standsOnKnownGround(engine::Vec2 feet) const;
    /// Remembers the box of `ground` that holds the feet box around `feet`, if one does.
    void rememberGround(engine::Collider& ground, engine::Vec2 feet);

    engine::Ref<engine::Rigidbody2D> body_;
    engine::PhysicsWorld* world_ = nullptr;  // the engine's, found once
    std::uint32_t groundMask_ = 0;

    // The ground box the feet last stood on: its collider, which of its boxes (as the collider
    // gives it, before scale), the collider's layer and transform version then, and the box in
    // the world.
    engine::Ref<engine::Collider> ground_;
    const engine::TilemapCollider* groundTiles_ = nullptr;  // the same collider, when it is a tile map's
    std::size_t groundIndex_ = 0;
    engine::ColliderBox groundBox_{};
    int groundLayer_ = 0;
    unsigned groundVersion_ = 0;
    engine::Vec2 groundMin_{}, groundMax_{};
    std::vector<engine::ColliderBox> boxes_;  // scratch for a collider's boxes, kept for its room
};

}  // namespace game
