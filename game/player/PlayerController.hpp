#pragma once
// The player of the virtual world's side-view levels. Every frame it takes the tap target from
// the hub, walks or runs level toward it, turns to face the way it goes, keeps its state and
// movement flags and hands them to its animation. It also holds the ability levels and the flags
// that contacts, hiding and hacking work with.
#include "engine/core/Component.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"
#include "game/player/AbilityLevels.hpp"

namespace engine {
class Animator;
class Collider;
class Rigidbody2D;
}  // namespace engine

namespace game {

class Game;
class HackController;
class HackAttackController;
class PlayerHealthController;
class ForeverRunController;
class PlayerMaterialHandler;
class SoundManager;

class PlayerController : public engine::Component {
public:
    enum class PlayerState { IDLE, WALKING, JUMPING, SLIDING, RUNNING, STEALTH, HIDING, HACKATTACK, ATTACK, INTERACTING };
    ENGINE_MEMBER_ENUM_NAMES(PlayerState, {"IDLE", 0}, {"WALKING", 1}, {"JUMPING", 2}, {"SLIDING", 3},
                             {"RUNNING", 4}, {"STEALTH", 5}, {"HIDING", 6}, {"HACKATTACK", 7}, {"ATTACK", 8},
                             {"INTERACTING", 9})
    using hackLevel = HackLevel;
    using securityLevel = SecurityLevel;

    engine::Ref<Game> game;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Animator> anim;
    engine::Ref<HackController> hack;
    engine::Ref<HackAttackController> hackAttackController;
    engine::Ref<PlayerHealthController> health;
    engine::Ref<ForeverRunController> foreverRun;
    engine::Ref<PlayerMaterialHandler> materialHandler;
    engine::Ref<SoundManager> sound;

    /// The target being walked to.
    engine::Vec2 clickPositionBefore{};
    engine::Vec2 lastPosition{};
    engine::Vec2 distance{};
    /// Units per second over the last frame.
    float currentSpeed = 0;
    // animation flags
    bool Walking = false;
    bool Running = false;
    bool Stealth = false;
    bool Hiding = false;
    /// While set, walking is stealth walking.
    bool StealthSector = false;
    /// For the level's stealth zones (content): walking in them is stealth walking.
    void setStealthSector(bool inside) { StealthSector = inside; }
    bool isRunning = false;
    bool canMove = true;
    float walkSpeed = 3;
    float runningSpeed = 6;
    float speed = 0;
    bool isAttacking = false;
    bool facingRight = true;
    PlayerState playerState = PlayerState::IDLE;
    hackLevel hackLVL = hackLevel::Level_0;
    securityLevel securityLVL = securityLevel::Level_0;
    engine::Vec3 scale{1, 1, 1};

    // contacts with the level's things
    bool isInteractingWithObject = false;
    bool isInCollisionWithInteractingObject = false;
    bool playerisInDialogueTrigger = false;
    bool playerIsInDialogue = false;
    bool isPlayerInMinigame = false;
    bool coroutineMinigameisRunning = false;

    // hiding and damage
    bool isHiding = false;
    bool coroutineHidingIsRunning = false;
    bool BeingHit = false;
    bool imunity = false;
    float recoveryTime = 1;

    /// The physics layers of the player's object: guards and shots meet the first only.
    static constexpr int kPlayerLayer = 9;
    static constexpr int kHiddenLayer = 15;
    static constexpr int kDeadLayer = 13;

    void awake() override;
    void start() override;
    void update() override;
    /// After every update: a tap on the player (taken this frame) toggles hiding.
    void lateUpdate() override { startHidingMode(); }
    void onTriggerEnter(engine::Collider& other) override;

    /// One frame of movement toward `clickPositionBefore`.
    void movePlayer();
    void setCurrentSpeedFramebyFrame();
    bool checkIfPlayerIsMoving() const { return currentSpeed > 0; }
    void setSpeedByRunningMode();
    void setPlayerRunningStatus();
    /// Inverts run mode; the next frame's running status overrides it.
    void switchRunning() { isRunning = !isRunning; }
    void setEnumStateForMovements(bool isWalking);
    void updateMovementStatus(bool state);
    void hackMode();
    /// Starts a hack attack: the player stops, the "HackAttack" animation plays (it opens the
    /// hack area for its reach) and `isAttacking` holds for 1.8 s.
    void HackAttack();
    engine::Routine delayHackAttack();
    void updateAnimVariables();

    // --- hiding ---
    /// Hides, or (once the 0.5 s lock is over) starts to come out.
    void setHidingMode();
    /// A tap on the player, in the frame its button went down, toggles hiding.
    void startHidingMode();
    /// For content: hides (or comes out) 0.2 s later, unless an info text shows by then.
    engine::Routine delayStartHidingMode();
    bool PlayerisHiding() const { return Hiding; }
    engine::Routine delayHidingMode(float v);
    engine::Routine delayExitingHidingMode(float v);

    // --- damage and respawn ---
    /// A hit of `damage` life points; at none left the player dies and, 5 s later, comes back
    /// at the respawn point (in the runner's finale, the scene starts again). Hits during the
    /// protection that follows one are ignored. `isDamaged` is the caller's (which side the blow
    /// came from); the outcome depends on `damage` alone.
    void playerHasDamaged(bool isDamaged, int damage);
    engine::Routine DelayDamage(float v);
    engine::Routine restartPlayerAfterDeath(float time);

    void checkFlip();
    /// Turns by negating the x of the scale, only when that x is at least 1 in size: the art
    /// faces left at a positive scale.
    void flip(bool toRight);

    static void describe(engine::TypeBuilder<PlayerController>& type);

private:
    /// Nothing holds the player back from walking (or running).
    bool mayMove() const;
    bool runnerMode() const;
    bool hackingMode() const;
    bool minigameRunning() const;
    bool dialogueRunning() const;
    bool infoTextShowing() const;
    bool isDead() const;
    /// State IDLE: the movement flags drop, unless a hack attack is under way.
    void becomeIdle();
    engine::Vec2 position() const;
};

}  // namespace game
