/*
 * Drives the finale's boss through chase, strike and dissolve. Physics steps set its running speed
 * until reachedPlayer is set, and after that the body keeps its last velocity. Touching the player
 * deals damage once and lights the outline. The dissolve advances one step per call of
 * startEndOfGameFade, so a caller has to repeat it each frame until fadeFinished is set.
 */
#include "game/finale/BossController.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Material.hpp"
#include "game/core/Game.hpp"
#include "game/finale/TutorialStage3Handler.hpp"
#include "game/player/PlayerController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(BossController)

void BossController::describe(engine::TypeBuilder<BossController>& type) {
    using B = BossController;
    type.field("fadeAmount", &B::fadeAmount)
        .field("fadeSpeed", &B::fadeSpeed)
        .field("reachedPlayer", &B::reachedPlayer)
        .field("Attacked", &B::Attacked)
        .field("fadeFinished", &B::fadeFinished)
        .readable("isBossFadeFinished", &B::isBossFadeFinished)
        .operation("startEndOfGameFade", &B::startEndOfGameFade);
}

void BossController::awake() {
    if (!game) game = Game::find(engine());
}

void BossController::start() {
    anim = getComponent<engine::Animator>();
    mat = getComponent<engine::Material>();
    body = getComponent<engine::Rigidbody2D>();
    if (engine::GameObject* t = engine().find("Tutorial")) tutorial = t->getComponent<TutorialStage3Handler>();
    if (!body) engine().log().error("BossController on \"" + gameObject().path() + "\": no Rigidbody2D to run with");
}

void BossController::fixedUpdate() {
    TutorialStage3Handler* t = tutorial.get();
    engine::Rigidbody2D* b = body.get();
    // Without a tutorial handler the chase starts at once; with one, it waits until the dialogue
    // flag is clear.
    if ((t && t->TutorialDialogueIsRunning) || reachedPlayer || !b || !game) return;
    // With the player at x 20 the boss runs at 10 while its own x is at most 14; the first step
    // beyond that sets 8 and ends the speed changes, even if the player pulls away later.
    if (transform().position().x <= game->playerPosition().x - kCatchUpDistance) {
        b->setVelocity({kCatchUpSpeed, 0});
    } else {
        b->setVelocity({kCruiseSpeed, 0});
        reachedPlayer = true;
    }
}

void BossController::onTriggerEnter(engine::Collider& other) {
    if (Attacked || !other.gameObject().compareTag("Player")) return;
    if (PlayerController* p = game ? game->player.get() : nullptr) p->playerHasDamaged(true, 5);
    Attacked = true;
    if (engine::Animator* a = anim.get()) a->setTrigger("Attack");
    if (engine::Material* m = mat.get()) m->setFloat(engine::Material::knownId("_OutlineAlpha"), 1);
}

void BossController::startEndOfGameFade() {
    // From -0.1 to 1 at 0.5 per second takes about 2.2 s. moveTowards stops exactly at 1, so the
    // finish test below is met.
    if (fadeAmount < 1) {
        fadeAmount = engine::moveTowards(fadeAmount, 1.0f, fadeSpeed * engine().time().deltaTime());
        if (engine::Material* m = mat.get()) m->setFloat(engine::Material::knownId("_FadeAmount"), fadeAmount);
    }
    if (fadeAmount >= 1) fadeFinished = true;
}

}  // namespace game
