#pragma once
// A guard robot of the virtual world's levels. Every frame it patrols back and forth around
// where it started, watches for the player, shows its warning symbol when it notices the player,
// follows, and starts its attacks when the player comes within reach. The attacks only set the
// animation triggers "Attack" and "AttackClose"; the attack animations do the harm (a shot, a
// melee hitbox). While the guard is hacked, its hack controller has it and all of this stands
// still.
#include "engine/core/Component.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

namespace game {

class Game;
class EnemyHackController;
class SoundManager;

class EnemyController : public engine::Component {
public:
    enum class EnemyTip { HologramSentinel, Sentinel, Sniper };
    ENGINE_MEMBER_ENUM_NAMES(EnemyTip, {"HologramSentinel", 0}, {"Sentinel", 1}, {"Sniper", 2})

    engine::Ref<Game> game;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Animator> anim;
    engine::Ref<EnemyHackController> enemyHackController;
    engine::Ref<SoundManager> sound;
    /// The warning symbol; its own animation has the trigger "Alert".
    engine::Ref<engine::GameObject> warning;
    EnemyTip enemyTip = EnemyTip::Sniper;
    bool canPatrol = true;
    bool facingRight = false;
    bool isAlive = true;
    /// Life points one hit of this guard takes.
    int damage = 1;
    /// How far from the start the guard pauses.
    float distanceOfPatrol = 5;
    /// Units per second: patrol, following, and steered by the player.
    float speed = 3;
    float waitPatrolTime = 0.5f;
    /// Seconds from the start of a distance attack to its trigger.
    float timeToAttack = 0.5f;
    /// Seconds after an attack's trigger before the guard acts again.
    float timeAfterAttack = 0.5f;
    engine::Vec2 initialPosition{};
    float distanceToPlayer = 0;
    float distanceToDetectPlayer = 5;
    float distanceToAttackPlayerInDistance = 4;
    float distanceToAttackPlayerClose = 1;
    bool detected = false;
    bool isAttacking = false;
    bool CoroutineAttackIsRunning = false;
    bool CoroutineCloseAttackIsRunning = false;
    bool CoroutineWarningIsRunning = false;
    engine::RoutineHandle AttackCoroutine, AttackCloseCoroutine;
    engine::Vec3 scale{1, 1, 1};

    void awake() override;
    void start() override;
    void update() override;
    /// Switched off, its routines end: a pause under way with them.
    void onDisable() override { pausing_ = false; }

    /// One frame of the round from `at`, the guard's place; returns its place after it.
    engine::Vec2 patrol(engine::Vec2 at);
    /// Notices the player from `at`, the guard's place.
    void detectPlayer(engine::Vec2 at);
    void FollowPlayer();
    engine::Routine activateWarningSimbol(float time);
    engine::Routine waitToContinue(float time, bool toRight);
    engine::Routine attack();
    engine::Routine attackClose();
    /// Turns toward the player's body.
    void checkFlip();
    /// The player's rule: negates the x of the scale when it is at least 1 in size (the art
    /// faces left at a positive scale).
    void flip(bool toRight);
    /// Drops every attack under way (a hack takes the guard over).
    void resetFlags();

    bool isHacked() const;
    engine::Vec2 position() const;

    static void describe(engine::TypeBuilder<EnemyController>& type);

private:
    bool dialogueRunning() const;
    bool playerDead() const;
    engine::Vec2 playerPosition() const;
    /// Moves the guard's body toward `target` by one frame at `speed`.
    void moveTowards(engine::Vec2 target);
    /// The same from a place just read (the patrol has it in hand); returns where the guard is
    /// after the step.
    engine::Vec2 moveTowards(engine::Vec2 from, engine::Vec2 target);
    void notice();
    /// Shows the warning symbol for a second, unless it is up.
    void warn();
    void pauseAtEnd(bool toRight);
    bool pausing_ = false;
};

}  // namespace game
