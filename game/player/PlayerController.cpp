/*
 * Walks the player along x toward the last accepted target and keeps the flags that the animator
 * and the other player components read. A frame goes in a fixed order: hack mode, animation,
 * movement, then the speed and run mode for the next frame. mayMove is the shared gate for walking
 * and running. Attack, hiding, immunity after a hit and respawn are each ended by a routine that
 * waits and then sets the flags back. Other components steer the player through
 * clickPositionBefore, canMove and isInteractingWithObject and leave the walking to this one.
 */
#include "game/player/PlayerController.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/camera/FollowCameraHandler.hpp"
#include "game/core/Game.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/input/InputController.hpp"
#include "game/player/HackAttackController.hpp"
#include "game/player/HackController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/player/PlayerMaterialHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerController)

namespace {
// Parameters set every frame: looked up by number, not by name.
const engine::AnimatorParameterId kWalking = engine::Animator::parameterId("Walking");
const engine::AnimatorParameterId kRunning = engine::Animator::parameterId("Running");
const engine::AnimatorParameterId kStealth = engine::Animator::parameterId("Stealth");
const engine::AnimatorParameterId kHide = engine::Animator::parameterId("Hide");
const engine::AnimatorParameterId kHackAttack = engine::Animator::parameterId("HackAttack");
const engine::AnimatorParameterId kDeath = engine::Animator::parameterId("Death");
const engine::AnimatorParameterId kAttack = engine::Animator::parameterId("Attack");
const engine::AnimatorParameterId kInteracting = engine::Animator::parameterId("Interacting");
const engine::AnimatorParameterId kSlide = engine::Animator::parameterId("Slide");
}  // namespace

void PlayerController::describe(engine::TypeBuilder<PlayerController>& type) {
    using P = PlayerController;
    type.field("clickPositionBefore", &P::clickPositionBefore)
        .field("lastPosition", &P::lastPosition)
        .field("currentSpeed", &P::currentSpeed)
        .field("Walking", &P::Walking)
        .field("Running", &P::Running)
        .field("Stealth", &P::Stealth)
        .field("Hiding", &P::Hiding)
        .field("StealthSector", &P::StealthSector)
        .field("isRunning", &P::isRunning)
        .field("canMove", &P::canMove)
        .field("walkSpeed", &P::walkSpeed)
        .field("runningSpeed", &P::runningSpeed)
        .field("speed", &P::speed)
        .field("isAttacking", &P::isAttacking)
        .field("facingRight", &P::facingRight)
        .field("playerState", &P::playerState)
        .field("hackLVL", &P::hackLVL)
        .field("securityLVL", &P::securityLVL)
        .field("isInteractingWithObject", &P::isInteractingWithObject)
        .field("isInCollisionWithInteractingObject", &P::isInCollisionWithInteractingObject)
        .field("playerisInDialogueTrigger", &P::playerisInDialogueTrigger)
        .field("playerIsInDialogue", &P::playerIsInDialogue)
        .field("isPlayerInMinigame", &P::isPlayerInMinigame)
        .field("isHiding", &P::isHiding)
        .field("BeingHit", &P::BeingHit)
        .field("imunity", &P::imunity)
        .field("recoveryTime", &P::recoveryTime)
        .field("coroutineHidingIsRunning", &P::coroutineHidingIsRunning)
        .readable("checkIfPlayerIsMoving", &P::checkIfPlayerIsMoving)
        .readable("PlayerisHiding", &P::PlayerisHiding)
        .operation("switchRunning", &P::switchRunning)
        .operation("HackAttack", &P::HackAttack)
        .operation("setHidingMode", &P::setHidingMode)
        .operation("delayStartHidingMode", &P::delayStartHidingMode)
        .operation("setStealthSector", &P::setStealthSector)
        .operation("flip", &P::flip);
}

void PlayerController::awake() {
    if (!game) game = Game::find(engine());
    if (!game) return;
    game->player = this;
    body = getComponent<engine::Rigidbody2D>();
}

void PlayerController::start() {
    if (game) {
        engine::Vec2 respawn = game->RespawnPosition;
        transform().setPosition(engine::Vec3{respawn, 0});
        game->resetPlayerPosition();
    }
    // With the target at the player's own place, the first step counts as arrived and leaves the
    // player idle, unless a click replaces it.
    clickPositionBefore = position();
    // The art faces left at a positive scale: the flag starts as the picture is placed.
    facingRight = transform().localScale().x <= -1;
    anim = getComponent<engine::Animator>();
    hack = getComponent<HackController>();
    health = getComponent<PlayerHealthController>();
    foreverRun = getComponent<ForeverRunController>();
    materialHandler = getComponent<PlayerMaterialHandler>();
    sound = getComponent<SoundManager>();
    hackAttackController = getComponentInChildren<HackAttackController>();
    if (game) game->getplayerHackAndSecurityStats();
}

void PlayerController::update() {
    // Outside a warning zone the flag lasts until the next frame at most; inside one it stays up
    // and keeps the warning from repeating.
    if (!playerisInDialogueTrigger) playerIsInDialogue = false;
    hackMode();
    // Before the move, so the animation shows the flags of the previous frame.
    updateAnimVariables();
    movePlayer();
    // After the move: a change of run mode shows in the next frame's step.
    setSpeedByRunningMode();
    setCurrentSpeedFramebyFrame();
    // Comes last because it reads the state movePlayer has just left: an arrival made it IDLE, and
    // that ends the run.
    setPlayerRunningStatus();
}

void PlayerController::onTriggerEnter(engine::Collider& other) {
    // A passage acts on touch alone; it needs no tap and no matching x, as the doors in
    // PlayerContactHandler do.
    if (game && other.gameObject().compareTag("Transition")) game->setTransition(other.gameObject());
}

engine::Vec2 PlayerController::position() const { return transform().position().xy(); }

// This and the five questions below answer false when the component they ask is missing, so a
// scene without it does not hold the player back.
bool PlayerController::runnerMode() const { return foreverRun && foreverRun->foreverRunSystem; }

bool PlayerController::hackingMode() const { return hackAttackController && hackAttackController->HackingMode; }

bool PlayerController::minigameRunning() const { return game && game->isMinigameRunning(); }

bool PlayerController::dialogueRunning() const { return game && game->isDialogueExecuting(); }

bool PlayerController::infoTextShowing() const { return game && game->isInfoTextShowing(); }

bool PlayerController::isDead() const { return health && health->isPlayerDead(); }

bool PlayerController::mayMove() const {
    // Any one of these is enough to refuse. canMove is held down by hiding and by
    // setInteractingMode, isInteractingWithObject by terminals and blueprints.
    // setPlayerRunningStatus asks here too, so whatever stops the walk also ends a run.
    if (runnerMode() || !canMove || isAttacking || hackingMode() || isInteractingWithObject) return false;
    if (game && game->SceneManagement && game->SceneManagement->isInTransition) return false;
    if (health && health->Life < 1) return false;
    return !minigameRunning();
}

void PlayerController::becomeIdle() {
    playerState = PlayerState::IDLE;
    // An attack outranks idling: the state reads HACKATTACK and the three movement flags keep
    // their values.
    if (isAttacking) {
        playerState = PlayerState::HACKATTACK;
        return;
    }
    Walking = Running = Stealth = false;
}

void PlayerController::movePlayer() {
    if (mayMove()) {
        engine::Vec3 here = transform().position();
        // Only a target near the player's own height is taken: a tap far above or below is
        // somewhere the player cannot walk to. A tap on a guard the player goes to hack, or on
        // the player itself, is no target either.
        if (game && game->inputController) {
            engine::Vec2 target = game->clickPosition();
            engine::GameObject* tapped = game->scenarioObjectClicked();
            // At height 2 the player takes targets above -3 and below 7. A tap at height 8 is
            // passed over and the earlier target stands.
            bool inBand = here.y > target.y - 5 && here.y < target.y + 5;
            bool goingForGuard = hack && hack->clickedOnEnemy;
            if (inBand && !goingForGuard && !(tapped && tapped->compareTag("Player"))) clickPositionBefore = target;
        }
        // Walking changes x only; the depth is kept at 0.
        float x = engine::moveTowards(here.x, clickPositionBefore.x, speed * engine().time().deltaTime());
        // moveTowards lands on the target and never passes it: at speed 3 and a 0.02 s frame the
        // step is at most 0.06, so a gap of 0.04 closes exactly. The equality test below and
        // PlayerContactHandler's atTheObject both depend on this.
        engine::Vec3 next{x, here.y, 0};
        if (next != here) transform().setPosition(next);
        checkFlip();
        // The height is tested again because HackController writes a guard's position into the
        // target without the band test above.
        bool arrived = x == clickPositionBefore.x && here.y > clickPositionBefore.y - 5 &&
                       here.y < clickPositionBefore.y + 5;
        if (arrived) becomeIdle();
        else updateMovementStatus(true);
    }
    // Stands after the move so that it overrides the walking flags just set. It also applies in
    // frames in which the player may not move.
    if (dialogueRunning() && !runnerMode()) becomeIdle();
}

void PlayerController::setCurrentSpeedFramebyFrame() {
    engine::Vec2 here = position();
    distance = here - lastPosition;
    float dt = engine().time().deltaTime();
    // Measured from the real change of place, so 0.1 units in 0.02 s gives 5, and a respawn's jump
    // counts as well. A frame of zero length gives 0 and not a division by zero.
    currentSpeed = dt > 0 ? distance.length() / dt : 0;
    lastPosition = here;
}

void PlayerController::setSpeedByRunningMode() { speed = isRunning ? runningSpeed : walkSpeed; }

void PlayerController::setPlayerRunningStatus() {
    isRunning = mayMove() && game && game->getDoubleClickStatus();
    // Arrival ends a run: the next single tap walks.
    if (playerState == PlayerState::IDLE && !minigameRunning()) {
        if (game) game->setDoubleClickStatus(false);
        isRunning = false;
    }
}

void PlayerController::setEnumStateForMovements(bool isWalking) {
    if (isAttacking) {
        playerState = PlayerState::HACKATTACK;
        return;
    }
    if (!isWalking) return;
    // The order decides: a double tap inside a stealth sector runs, because isRunning is asked
    // first.
    if (isRunning) playerState = PlayerState::RUNNING;
    else if (StealthSector) playerState = PlayerState::STEALTH;
    else playerState = PlayerState::WALKING;
}

void PlayerController::updateMovementStatus(bool state) {
    setEnumStateForMovements(state);
    if (isAttacking) return;
    if (state) {
        // All three come from the one state, so no more than one of them is true at a time.
        Walking = playerState == PlayerState::WALKING;
        Running = playerState == PlayerState::RUNNING;
        Stealth = playerState == PlayerState::STEALTH;
    } else if (playerState == PlayerState::IDLE) {
        Walking = Running = Stealth = false;
    }
}

void PlayerController::hackMode() {
    // mayMove refuses in hack mode, so movePlayer never reaches its own arrival step. Without this
    // call the walking flags would stay up and the player would walk on the spot.
    if (hackingMode() && !runnerMode() && !minigameRunning()) becomeIdle();
}

void PlayerController::HackAttack() {
    // Raised first: it stops the walk through mayMove and allows HackAttackController to open its
    // area.
    isAttacking = true;
    if (game) game->resetPlayerPosition();
    if (engine::Animator* a = anim.get()) {
        // HackAttack is cleared along with the others, so a trigger left from before cannot add to
        // the one set next.
        for (engine::AnimatorParameterId t : {kHackAttack, kAttack, kInteracting, kSlide}) a->resetTrigger(t);
        a->setTrigger(kHackAttack);
    }
    startRoutine(delayHackAttack());
}

engine::Routine PlayerController::delayHackAttack() {
    // This wait, and not the animation, sets the length of the attack. When the flag drops, the
    // next physics step shuts a hack area that is still open.
    co_await engine::seconds(1.8f);
    isAttacking = false;
}

void PlayerController::updateAnimVariables() {
    engine::Animator* a = anim.get();
    if (!a) return;
    a->setBool(kWalking, Walking);
    a->setBool(kRunning, Running);
    a->setBool(kStealth, Stealth);
    a->setBool(kHide, Hiding);
}

// --- hiding ---

void PlayerController::startHidingMode() {
    // Only the frame of the press counts. The tapped object can stay the same for longer, and
    // without this test it would switch hiding on and off again.
    if (!game || !engine().input().pointerDown()) return;
    engine::GameObject* tapped = game->scenarioObjectClicked();
    if (!tapped || !tapped->compareTag("Player") || infoTextShowing()) return;
    setHidingMode();
    game->resetPlayerPosition();
}

void PlayerController::setHidingMode() {
    // One call switches both ways. Death, the runner mode, hack mode, a minigame or a dialogue
    // also lead to the exit branch when the player is not hidden, so hiding cannot begin during
    // any of them.
    bool leave = playerState == PlayerState::HIDING || isHiding || coroutineHidingIsRunning || dialogueRunning() ||
                 (health && health->Life <= 0) || runnerMode() || hackingMode() || minigameRunning();
    if (leave) {
        // Coming out waits for the lock, and never cuts into a dialogue or an info text.
        if (coroutineHidingIsRunning || dialogueRunning() || infoTextShowing()) return;
        startRoutine(delayExitingHidingMode(0.5f));
        // The picture and the layer change at once, while isHiding and canMove follow 0.5 s later
        // in the routine. Until then the player is visible but cannot walk.
        Hiding = false;
        gameObject().setLayer(kPlayerLayer);
        return;
    }
    canMove = false;
    isHiding = true;
    Hiding = true;
    playerState = PlayerState::HIDING;
    gameObject().setLayer(kHiddenLayer);
    // This lock only delays coming out: a second tap within 0.5 s finds it set and does nothing.
    // canMove stays false until the exit routine raises it.
    startRoutine(delayHidingMode(0.5f));
}

engine::Routine PlayerController::delayStartHidingMode() {
    engine().log().info("Entrou no DelaystartHidingMode()");
    co_await engine::seconds(0.2f);
    // Asked after the wait, since an info text may have opened during the 0.2 s.
    if (infoTextShowing()) co_return;
    setHidingMode();
    if (game) game->resetPlayerPosition();
}

engine::Routine PlayerController::delayHidingMode(float v) {
    coroutineHidingIsRunning = true;
    co_await engine::seconds(v);
    coroutineHidingIsRunning = false;
}

engine::Routine PlayerController::delayExitingHidingMode(float v) {
    coroutineHidingIsRunning = true;
    co_await engine::seconds(v);
    isHiding = false;
    canMove = true;
    coroutineHidingIsRunning = false;
}

// --- damage and respawn ---

void PlayerController::playerHasDamaged(bool /*isDamaged*/, int damage) {
    // A hit raises both flags for recoveryTime seconds, and hits in between are ignored. With a
    // recoveryTime of 2, a hit at 0 s counts, one at 1 s does not and one at 2.5 s does again.
    if (BeingHit || imunity || minigameRunning() || !health) return;
    if (game) game->StartshakeCamera(5, 1);
    BeingHit = imunity = true;
    health->retriveLife(damage);
    // Every hit is heard (the fatal one too), not only the last.
    if (SoundManager* s = sound.get()) s->playHitSound();
    if (health->Life < 1) {
        // Layer and tag change together, and both must be set back on respawn: taps on the player
        // are recognised by the tag "Player", which it does not carry while dead.
        gameObject().setLayer(kDeadLayer);
        gameObject().setTag("Dead Player");
        if (engine::Animator* a = anim.get()) a->setTrigger(kDeath);
        becomeIdle();
        startRoutine(restartPlayerAfterDeath(5));
    }
    startRoutine(DelayDamage(recoveryTime));
}

engine::Routine PlayerController::DelayDamage(float v) {
    co_await engine::seconds(v);
    BeingHit = imunity = false;
}

engine::Routine PlayerController::restartPlayerAfterDeath(float time) {
    co_await engine::seconds(time);
    // In runner mode the game restarts the level, so neither life nor position is restored here.
    if (runnerMode()) {
        gameObject().setTag("Player");
        gameObject().setLayer(kPlayerLayer);
        if (game) game->startRoutine(game->RestartLevel(0.1f));
        co_return;
    }
    // Life is still 0 here, so this only ever brings the player out.
    if (Hiding) setHidingMode();
    // Restored only after the step above, which relies on Life being 0. From here on mayMove no
    // longer refuses because of it.
    if (health) health->restartLife();
    gameObject().setTag("Player");
    gameObject().setLayer(kPlayerLayer);
    if (game) {
        engine::Vec2 respawn = game->RespawnPosition;
        transform().setPosition(engine::Vec3{respawn, 0});
        // A respawn is a teleport: the view is on the player at once, not panning for seconds.
        if (FollowCameraHandler* camera = game->followCameraHandler.get()) camera->cutToTarget();
        // Both are cleared after the move, so that a tap made before or during the death does not
        // pull the player away from the respawn point.
        game->resetPlayerPosition();
        game->resetScenarioObject();
    }
    if (PlayerMaterialHandler* m = materialHandler.get()) m->setDefaultEffect();
}

void PlayerController::checkFlip() {
    float x = transform().position().x;
    // Equal x turns nothing, so a player who has arrived keeps facing the way of the last walk.
    if (x < clickPositionBefore.x) flip(true);
    else if (x > clickPositionBefore.x) flip(false);
}

void PlayerController::flip(bool toRight) {
    // From scale.x 1, flip(true) gives -1 and facingRight; a second flip(true) finds -1 and
    // changes nothing. A scale strictly between -1 and 1 is never mirrored, so the picture's x
    // scale must be at least 1 in size.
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
