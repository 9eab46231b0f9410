#include "game/enemies/EnemyController.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/Game.hpp"
#include "game/core/Placement.hpp"
#include "game/enemies/EnemyHackController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(EnemyController)

namespace {
// Parameters set every frame: looked up by number, not by name.
const engine::AnimatorParameterId kWalking = engine::Animator::parameterId("Walking");
const engine::AnimatorParameterId kAttack = engine::Animator::parameterId("Attack");
const engine::AnimatorParameterId kAttackClose = engine::Animator::parameterId("AttackClose");
const engine::AnimatorParameterId kAlert = engine::Animator::parameterId("Alert");
const engine::AnimatorParameterId kNotice = engine::Animator::parameterId("Notice");
}  // namespace

void EnemyController::describe(engine::TypeBuilder<EnemyController>& type) {
    using E = EnemyController;
    type.field("warning", &E::warning)
        .field("enemyTip", &E::enemyTip)
        .field("canPatrol", &E::canPatrol)
        .field("facingRight", &E::facingRight)
        .field("isAlive", &E::isAlive)
        .field("damage", &E::damage)
        .field("distanceOfPatrol", &E::distanceOfPatrol)
        .field("speed", &E::speed)
        .field("waitPatrolTime", &E::waitPatrolTime)
        .field("timeToAttack", &E::timeToAttack)
        .field("timeAfterAttack", &E::timeAfterAttack)
        .field("initialPosition", &E::initialPosition)
        .field("distanceToPlayer", &E::distanceToPlayer)
        .field("distanceToDetectPlayer", &E::distanceToDetectPlayer)
        .field("distanceToAttackPlayerInDistance", &E::distanceToAttackPlayerInDistance)
        .field("distanceToAttackPlayerClose", &E::distanceToAttackPlayerClose)
        .field("detected", &E::detected)
        .field("isAttacking", &E::isAttacking)
        .field("CoroutineAttackIsRunning", &E::CoroutineAttackIsRunning)
        .field("CoroutineCloseAttackIsRunning", &E::CoroutineCloseAttackIsRunning)
        .field("CoroutineWarningIsRunning", &E::CoroutineWarningIsRunning)
        .readable("isHacked", &E::isHacked)
        .operation("checkFlip", &E::checkFlip)
        .operation("flip", &E::flip)
        .operation("resetFlags", &E::resetFlags);
}

void EnemyController::awake() {
    if (!game) game = Game::find(engine());
}

void EnemyController::start() {
    sound = SoundManager::of(&gameObject());
    body = getComponent<engine::Rigidbody2D>();
    anim = getComponent<engine::Animator>();
    enemyHackController = getComponent<EnemyHackController>();
    initialPosition = position();
    // A guard placed facing right shows it: the art faces left at a positive scale.
    scale = transform().localScale();
    if (facingRight && scale.x >= 1) {
        scale.x = -scale.x;
        transform().setLocalScale(scale);
    }
}

void EnemyController::update() {
    // The guard's place is read once and handed on, as each step leaves it.
    engine::Vec2 at = patrol(position());
    detectPlayer(at);
    FollowPlayer();
}

// --- what the guard looks at ---

engine::Vec2 EnemyController::position() const {
    return body && body->hasBody() ? body->position() : transform().position().xy();
}

bool EnemyController::isHacked() const { return enemyHackController && enemyHackController->enemyHacked; }

bool EnemyController::dialogueRunning() const { return game && game->isDialogueExecuting(); }

bool EnemyController::playerDead() const { return game && game->isPlayerDead(); }

engine::Vec2 EnemyController::playerPosition() const { return game ? game->playerPosition() : engine::Vec2{}; }

void EnemyController::moveTowards(engine::Vec2 target) { moveTowards(position(), target); }

engine::Vec2 EnemyController::moveTowards(engine::Vec2 from, engine::Vec2 target) {
    engine::Vec2 next = engine::moveTowards(from, target, speed * engine().time().deltaTime());
    // Standing at the end of its round the guard is asked to stay where it is.
    engine::Transform& t = transform();
    if (!placeAt(t, engine::Vec3{next, 0})) return from;
    // Just written, the transform is ahead of the body: it is where the guard now is.
    return t.position().xy();
}

// --- patrol ---

engine::Vec2 EnemyController::patrol(engine::Vec2 at) {
    if (detected || !isAlive || isAttacking || isHacked() || !canPatrol || dialogueRunning()) return at;
    if (anim) anim->setBool(kWalking, true);
    // The walk target is always 5 units out; where the guard pauses is `distanceOfPatrol`.
    engine::Vec2 after = moveTowards(at, {initialPosition.x + (facingRight ? 5.0f : -5.0f), at.y});
    float x = after.x;
    bool turn = facingRight ? x > initialPosition.x + 5 : x < initialPosition.x - 5;
    // A turn writes the transform (a pause of no length turns at once): the place is read again.
    if (x == initialPosition.x + (facingRight ? distanceOfPatrol : -distanceOfPatrol)) {
        pauseAtEnd(!facingRight);
        return position();
    }
    if (turn) {
        flip(!facingRight);
        return position();
    }
    return after;
}

void EnemyController::pauseAtEnd(bool toRight) {
    // The guard stands at the end of its round for every frame of the pause, and each of those
    // frames would start a pause of its own, all ending in the same turn: one pause does it,
    // the frames after its start only keep the guard standing.
    if (pausing_) {
        if (anim) anim->setBool(kWalking, false);
        return;
    }
    startRoutine(waitToContinue(waitPatrolTime, toRight));
}

engine::Routine EnemyController::waitToContinue(float time, bool toRight) {
    pausing_ = true;
    if (anim) anim->setBool(kWalking, false);
    co_await engine::seconds(time);
    flip(toRight);
    pausing_ = false;
}

// --- noticing the player ---

void EnemyController::detectPlayer(engine::Vec2 at) {
    bool inTransition = game && game->SceneManagement && game->SceneManagement->isInTransition;
    bool hiding = game && game->isPlayerHiding();
    if (isHacked() || playerDead() || inTransition || hiding || dialogueRunning() || !game || !game->player) {
        detected = false;
        CoroutineWarningIsRunning = false;
        return;
    }
    engine::Vec2 player = playerPosition();
    distanceToPlayer = engine::distance(at, player);
    if (distanceToPlayer <= distanceToDetectPlayer) {
        // Standing or walking, the player is seen only in front; a running player is heard.
        bool runningPast = game->isPlayerMoving() && game->isPlayerInRunningMode();
        if (runningPast) {
            warn();
            detected = true;
            return;
        }
        bool inFront = facingRight ? player.x > at.x : player.x < at.x;
        if (inFront) notice();
        return;
    }
    if (detected && distanceToPlayer >= distanceToDetectPlayer + 2) {
        detected = false;
        CoroutineWarningIsRunning = false;
    }
}

void EnemyController::notice() {
    detected = true;
    warn();
    checkFlip();
}

void EnemyController::warn() {
    // Asked every frame the player stays in sight: a symbol already up needs no routine that
    // would only see it is up.
    if (!CoroutineWarningIsRunning) startRoutine(activateWarningSimbol(1));
}

engine::Routine EnemyController::activateWarningSimbol(float time) {
    // Once per detection: the flag stays up until the detection is lost.
    if (CoroutineWarningIsRunning) co_return;
    CoroutineWarningIsRunning = true;
    engine::GameObject* symbol = warning.get();
    if (symbol) symbol->setActive(true);
    if (SoundManager* s = sound.get()) s->playEnemyAlertSound();
    if (symbol)
        if (auto* a = symbol->getComponent<engine::Animator>()) a->setTrigger(kAlert);
    // The guard's own look of noticing, for an animation that has one.
    if (engine::Animator* a = anim.get()) a->setTrigger(kNotice);
    co_await engine::seconds(time);
    if (engine::GameObject* s = warning.get()) s->setActive(false);
}

// --- following and attacking ---

void EnemyController::FollowPlayer() {
    if (detected && isAlive && !isHacked() && !playerDead() && !dialogueRunning()) {
        checkFlip();
        float d = distanceToPlayer;
        float far = distanceToAttackPlayerInDistance;
        float close = distanceToAttackPlayerClose;
        if (d > far && d > close && !isAttacking) {
            checkFlip();
            if (canPatrol) {
                if (anim) anim->setBool(kWalking, true);
                moveTowards(playerPosition());
            }
        } else if (d <= far) {
            if (d > close && !CoroutineAttackIsRunning) {
                AttackCoroutine = startRoutine(attack());
                if (AttackCloseCoroutine) {
                    stopRoutine(AttackCloseCoroutine);
                    CoroutineCloseAttackIsRunning = false;
                }
            }
            if (d <= close && !CoroutineCloseAttackIsRunning && enemyTip == EnemyTip::Sniper) {
                AttackCloseCoroutine = startRoutine(attackClose());
                if (AttackCoroutine) {
                    stopRoutine(AttackCoroutine);
                    CoroutineAttackIsRunning = false;
                }
            }
        }
    }
    if (isHacked()) CoroutineCloseAttackIsRunning = false;
}

engine::Routine EnemyController::attack() {
    if (enemyTip == EnemyTip::HologramSentinel || dialogueRunning()) co_return;
    CoroutineAttackIsRunning = true;
    if (engine::Animator* a = anim.get()) {
        a->resetTrigger(kAttack);
        if (enemyTip != EnemyTip::Sentinel) a->resetTrigger(kAttackClose);
        a->setBool(kWalking, false);
    }
    isAttacking = true;
    checkFlip();
    co_await engine::seconds(timeToAttack);
    if (!isHacked() && anim) anim->setTrigger(kAttack);
    co_await engine::seconds(timeAfterAttack);
    isAttacking = false;
    CoroutineAttackIsRunning = false;
}

engine::Routine EnemyController::attackClose() {
    if (dialogueRunning()) co_return;
    CoroutineCloseAttackIsRunning = true;
    if (engine::Animator* a = anim.get()) {
        a->resetTrigger(kAttack);
        a->resetTrigger(kAttackClose);
        a->setBool(kWalking, false);
    }
    isAttacking = true;
    checkFlip();
    co_await engine::nextFrame();
    if (!isHacked() && anim) anim->setTrigger(kAttackClose);
    co_await engine::seconds(timeAfterAttack);
    CoroutineCloseAttackIsRunning = false;
    isAttacking = false;
}

void EnemyController::resetFlags() {
    isAttacking = CoroutineAttackIsRunning = CoroutineCloseAttackIsRunning = false;
    if (engine::Animator* a = anim.get()) {
        a->resetTrigger(kAttack);
        if (enemyTip != EnemyTip::Sentinel) a->resetTrigger(kAttackClose);
        a->setBool(kWalking, false);
    }
}

// --- turning ---

void EnemyController::checkFlip() {
    PlayerController* p = game ? game->player.get() : nullptr;
    if (!p) return;
    engine::Rigidbody2D* rb = p->body.get();
    float playerX = rb && rb->hasBody() ? rb->position().x : p->transform().position().x;
    flip(playerX > position().x);
}

void EnemyController::flip(bool toRight) {
    scale = transform().localScale();
    if (toRight && scale.x >= 1) {
        scale.x = -scale.x;
        facingRight = true;
    } else if (!toRight && scale.x <= -1) {
        scale.x = -scale.x;
        facingRight = false;
    } else {
        return;
    }
    transform().setLocalScale(scale);
}

}  // namespace game
