/*
 * Takes a guard over while it is hacked, according to the game's hack level: Level_0 releases it,
 * Level_1 stuns it for a while, and Level_2 lets the player steer it by taps and blow it up.
 * enemyHacked says that a hack is wanted, while enemyWasHacked says that its one-time setup has
 * been done. The guard's EnemyController is shared state: the game is reached through it, and its
 * canPatrol, facingRight and attack flags are written from here. Each frame runs control, then
 * destruction, then the check for the player's death, so that a death overrides what the first two
 * set.
 */
#include "game/enemies/EnemyHackController.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "game/camera/FollowCameraHandler.hpp"
#include "game/core/Game.hpp"
#include "game/enemies/Effects.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(EnemyHackController)

namespace {
// Parameters set every frame: looked up by number, not by name.
const engine::AnimatorParameterId kWalking = engine::Animator::parameterId("Walking");
const engine::AnimatorParameterId kHacked = engine::Animator::parameterId("Hacked");
const engine::AnimatorParameterId kStun = engine::Animator::parameterId("Stun");
using Tip = EnemyController::EnemyTip;
}  // namespace

void EnemyHackController::describe(engine::TypeBuilder<EnemyHackController>& type) {
    using H = EnemyHackController;
    type.field("lightDetect", &H::lightDetect)
        .field("clickPositionBefore", &H::clickPositionBefore)
        .field("explosionParticle", &H::explosionParticle)
        .field("initialPosition", &H::initialPosition)
        .field("changedCameraToHackedEnemy", &H::changedCameraToHackedEnemy)
        .field("enemyWasHacked", &H::enemyWasHacked)
        .field("enemyHacked", &H::enemyHacked)
        .field("coroutineStunIsRunning", &H::coroutineStunIsRunning)
        .field("canMove", &H::canMove)
        .field("isInRangeofEquipment", &H::isInRangeofEquipment)
        .field("nameOfEquipment", &H::nameOfEquipment)
        .readable("isEnemyHacked", &H::isEnemyHacked)
        .operation("enterHackMode", &H::enterHackMode)
        .operation("setNewColliderToSentinel", &H::setNewColliderToSentinel);
}

void EnemyHackController::start() {
    initialPosition = transform().position().xy();
    body = getComponent<engine::Rigidbody2D>();
    boxCollider = getComponent<engine::BoxCollider2D>();
    enemyController = getComponentInParent<EnemyController>();
}

void EnemyHackController::update() {
    controlEnemyHacked();
    destroyHackedEnemy();
    exitEnemyHackedOnPlayerDeath();
}

// Only raises the flags. The next controlEnemyHacked() does the setup, and drops enemyHacked again
// if the level is still Level_0.
void EnemyHackController::enterHackMode() {
    canMove = true;
    enemyHacked = true;
}

engine::Vec2 EnemyHackController::position() const {
    return body && body->hasBody() ? body->position() : transform().position().xy();
}

// --- hacked ---

void EnemyHackController::controlEnemyHacked() {
    Game* game = enemyController ? enemyController->game.get() : nullptr;
    HackLevel level = game ? game->getHackLevel() : HackLevel::Level_0;
    EnemyController* guard = enemyController.get();
    engine::Animator* anim = guard ? guard->anim.get() : nullptr;
    // A missing guard or game reads as Level_0 and leaves here, so both pointers can be used
    // unchecked below.
    if (!enemyHacked || level == HackLevel::Level_0) {
        if (engine::GameObject* l = lightDetect.get()) l->setActive(true);
        enemyHacked = false;
        if (anim) anim->setBool(kHacked, false);
        return;
    }
    if (engine::GameObject* l = lightDetect.get()) l->setActive(false);
    // The hacked look, beside the outline (a guard's animation may show it or not).
    if (anim) anim->setBool(kHacked, true);
    // Runs once per hack. Taking the guard's own place as the first target keeps it from setting
    // off toward a point left from an earlier hack, and resetFlags() clears isAttacking, which
    // would otherwise hold back steer() below.
    if (!enemyWasHacked) {
        game->resetScenarioObject();
        game->resetEnemyClickPosition(gameObject());
        clickPositionBefore = position();
        enemyWasHacked = true;
        if (guard) {
            guard->canPatrol = false;
            guard->resetFlags();
        }
    }
    if (level == HackLevel::Level_2) {
        if (canMove && guard && !guard->isAttacking) steer();
        return;
    }
    if (level == HackLevel::Level_1 && !coroutineStunIsRunning) {
        // Raised before the routine starts, so the following frames of the stun don't start
        // another one.
        coroutineStunIsRunning = true;
        if (anim) {
            anim->setBool(kWalking, false);
            if (guard->enemyTip == Tip::Sniper) anim->setBool(kStun, true);
        }
        startRoutine(stunDelay());
    }
}

// Needs a guard with a game, which controlEnemyHacked() has made sure of. The guard first moves
// toward the target stored by the previous call and only then reads the current tap, so a new tap
// moves it from the next call on.
void EnemyHackController::steer() {
    EnemyController& guard = *enemyController;
    Game& game = *guard.game;
    if (!changedCameraToHackedEnemy) {
        game.changeGameobjectFollowCamera(&gameObject());
        changedCameraToHackedEnemy = true;
    }
    float step = guard.speed * engine().time().deltaTime();
    engine::Vec2 at = position();
    // A Sentinel moves on both axes. Other guards move along x at their own height, and only
    // toward a target less than 2 units above or below: from y = 1 a target at y = 2.5 is walked
    // to, one at y = 3 is not.
    if (guard.enemyTip == Tip::Sentinel) {
        setNewColliderToSentinel(true);
        transform().setPosition(engine::Vec3{engine::moveTowards(at, clickPositionBefore, step), 0});
    } else if (clickPositionBefore.y > at.y - 2 && clickPositionBefore.y < at.y + 2) {
        transform().setPosition(engine::Vec3{engine::moveTowards(at, {clickPositionBefore.x, at.y}, step), 0});
    }
    checkFlip();
    // A walking guard goes along its own floor; a Sentinel flies to the very point.
    at = position();
    engine::Vec2 tap = game.enemyHackedClickPosition();
    // With a walking guard at y = 0, a tap at (10, 5) becomes the target (10, 0), which it can
    // walk to. A tap at (10, 7) is kept as it is, and the 2-unit limit above then leaves the guard
    // standing.
    bool sameFloor = at.y >= tap.y - 6 && at.y <= tap.y + 6;
    clickPositionBefore = sameFloor && guard.enemyTip != Tip::Sentinel ? engine::Vec2{tap.x, at.y} : tap;
    if (engine::Animator* a = guard.anim.get()) {
        float dy = at.y - clickPositionBefore.y;
        bool arrived = at.x == clickPositionBefore.x && dy >= -6 && dy <= 6;
        // For the tap at y = 7 with the guard at y = 0, dy is -7, so a Sniper stops its walking
        // animation instead of stepping on the spot.
        bool outOfReach = guard.enemyTip == Tip::Sniper && (dy > 6 || dy < -6);
        a->setBool(kWalking, !arrived && !outOfReach);
    }
}

engine::Routine EnemyHackController::stunDelay() {
    co_await engine::seconds(5);
    // Clearing enemyHacked also lets EnemyController act again, since its isHacked() reads this
    // flag. The next controlEnemyHacked() then restores the light and the unhacked look.
    enemyWasHacked = enemyHacked = false;
    if (EnemyController* guard = enemyController.get()) {
        if (guard->enemyTip == Tip::Sniper && guard->anim) guard->anim->setBool(kStun, false);
        guard->canPatrol = true;
    }
    coroutineStunIsRunning = false;
}

// --- blown up ---

void EnemyHackController::destroyHackedEnemy() {
    EnemyController* guard = enemyController.get();
    Game* game = guard ? guard->game.get() : nullptr;
    if (!enemyWasHacked || !game || guard->enemyTip == Tip::HologramSentinel) return;
    // The guard itself must be the clicked scenario object: while it is steered, a click on it is
    // the order to blow it up.
    if (game->getHackLevel() != HackLevel::Level_2 || game->scenarioObjectClicked() != &gameObject()) return;

    if (!explosionParticle.empty()) effects::play(engine(), explosionParticle, transform().position(), 0);
    // While this is false, the first check of this method returns.
    enemyWasHacked = false;
    pointCameraAtPlayer();
    game->exitHackMode();
    if (SceneManagementController* flow = game->SceneManagement.get()) flow->respawnEnemies();
    if (FollowCameraHandler* camera = game->followCameraHandler.get()) camera->temporaryFollowCameraSpeed(5);
    // The flag and the name come from the trigger callbacks below. Only the two names listed open
    // a door; other equipment is just logged.
    if (isInRangeofEquipment) {
        engine().log().info("NOME DO EQUIP DESTRUTIVEL " + nameOfEquipment);
        if (SceneManagementController* flow = game->SceneManagement.get()) {
            if (nameOfEquipment == "ArmoredDoorEquipment-2") flow->unlockArmoredDoor("ArmoredDoor2");
            else if (nameOfEquipment == "ArmoredDoorEquipment-3") flow->unlockArmoredDoor("ArmoredDoor3");
        }
    }
    startRoutine(disableDelay());
}

engine::Routine EnemyHackController::disableDelay() {
    co_await engine::seconds(0.1f);
    // Reset before switching off, so that steer() points the camera at this guard again if it is
    // hacked another time.
    changedCameraToHackedEnemy = false;
    gameObject().setActive(false);
}

// --- the player's death frees every guard ---

void EnemyHackController::exitEnemyHackedOnPlayerDeath() {
    EnemyController* guard = enemyController.get();
    Game* game = guard ? guard->game.get() : nullptr;
    // From here on, this repeats every frame while the player is dead, for hacked and unhacked
    // guards alike.
    if (!game || !game->isPlayerDead()) return;
    canMove = enemyWasHacked = enemyHacked = false;
    guard->canPatrol = true;
    pointCameraAtPlayer();
    changedCameraToHackedEnemy = false;
    game->exitHackMode();
}

void EnemyHackController::pointCameraAtPlayer() {
    Game* game = enemyController ? enemyController->game.get() : nullptr;
    if (!game) return;
    PlayerController* p = game->player.get();
    // Without a player the camera is handed null, so it doesn't go on following this guard.
    game->changeGameobjectFollowCamera(p ? &p->gameObject() : nullptr);
}

// --- equipment areas ---

void EnemyHackController::onTriggerStay(engine::Collider& other) {
    if (!other.gameObject().compareTag("ExplosionEquipment")) return;
    isInRangeofEquipment = true;
    // Stay calls repeat, so the name is copied only when it differs.
    if (nameOfEquipment != other.gameObject().name()) nameOfEquipment = other.gameObject().name();
}

void EnemyHackController::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("ExplosionEquipment")) return;
    // Where two equipment areas overlap, leaving one clears this until the next stay call from the
    // other sets it again.
    isInRangeofEquipment = false;
    nameOfEquipment.clear();
}

// --- shape and turning ---

void EnemyHackController::setNewColliderToSentinel(bool flag) {
    // A controlled guard calls this every frame: only a real change touches the body.
    float gravity = flag ? 0.0f : 1.0f;
    // With the offset as the box's centre, both shapes share their top edge at about 0.479 (0.048
    // + 0.431 and -0.415 + 0.895). Only the bottom moves, from about -1.310 up to -0.383, which
    // shortens the box from below for a flying Sentinel.
    engine::Vec2 offset = flag ? engine::Vec2{-0.1379123f, 0.0484376f} : engine::Vec2{-0.1379123f, -0.4152666f};
    engine::Vec2 size = flag ? engine::Vec2{0.5027227f, 0.861886f} : engine::Vec2{0.5027227f, 1.789294f};
    if (engine::Rigidbody2D* rb = body.get(); rb && rb->gravityScale != gravity) rb->setGravityScale(gravity);
    engine::Collider* box = boxCollider.get();
    if (!box) return;
    if (box->offset != offset) box->setOffset(offset);
    if (box->size != size) box->setSize(size);
}

void EnemyHackController::checkFlip() {
    float x = position().x;
    // At equal x neither branch runs, so a guard that has arrived keeps its facing.
    if (x < clickPositionBefore.x) flip(true);
    else if (x > clickPositionBefore.x) flip(false);
}

void EnemyHackController::flip(bool toRight) {
    scale = transform().localScale();
    // Follows the same rule as EnemyController::flip() and keeps the guard's facingRight in step.
    // At x = 1.5 a turn to the right gives -1.5, and a repeated call then changes nothing. A scale
    // between -1 and 1 never turns.
    if (toRight && scale.x >= 1) {
        scale.x = -scale.x;
        if (enemyController) enemyController->facingRight = true;
    } else if (!toRight && scale.x <= -1) {
        scale.x = -scale.x;
        if (enemyController) enemyController->facingRight = false;
    } else {
        return;
    }
    transform().setLocalScale(scale);
}

}  // namespace game
