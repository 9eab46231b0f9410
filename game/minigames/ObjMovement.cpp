/*
 * Turns the pointer into a world position each frame and moves the piece there while the Game
 * names it as the clicked object and the pointer is held. Flags set in one frame reach the
 * animator in the next update. Puzzle ends the work by calling solvePuzzle, after which update
 * feeds the animator and does nothing else.
 */
#include "game/minigames/ObjMovement.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/Game.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ObjMovement)

namespace {
// Set every frame.
const engine::AnimatorParameterId kHolding = engine::Animator::parameterId("Holding");
const engine::AnimatorParameterId kSolved = engine::Animator::parameterId("Solved");
}  // namespace

void ObjMovement::describe(engine::TypeBuilder<ObjMovement>& type) {
    using O = ObjMovement;
    type.field("mousePosition", &O::mousePosition)
        .field("puzzleSolved", &O::puzzleSolved)
        .field("currentSelectedObj", &O::currentSelectedObj)
        .field("outline", &O::outline)
        .field("solveSound", &O::solveSound)
        .operation("solvePuzzle", &O::solvePuzzle);
}

void ObjMovement::awake() {
    if (!game) game = Game::find(engine());
}

void ObjMovement::start() { animator = getComponent<engine::Animator>(); }

void ObjMovement::setDepth(float z) {
    engine::Vec3 p = transform().position();
    if (p.z != z) transform().setPosition({p.x, p.y, z});
}

void ObjMovement::update() {
    // Comes before the solved check so that the animator still learns of the solved state.
    if (engine::Animator* a = animator.get()) {
        a->setBool(kHolding, currentSelectedObj);
        a->setBool(kSolved, puzzleSolved);
    }
    if (puzzleSolved) return;
    if (engine::GameObject* o = outline.get()) o->setActive(false);
    // Has to run before initiateMovement, which puts a held piece at -0.03; the other way round, a
    // held piece would end each frame at -0.01.
    setDepth(-0.01f);
    initiateMovement();
    if (auto* sprite = getComponent<engine::SpriteRenderer>())
        if (sprite->bounds().contains(engine::Vec3{mousePosition, 0})) currentSelectedObj = false;
}

void ObjMovement::initiateMovement() {
    engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) return;
    mousePosition = camera->screenToWorld(engine().input().pointerPosition()).xy();
    if (!engine().input().pointerHeld() || !game || game->scenarioObjectClicked() != &gameObject()) return;
    currentSelectedObj = true;
    transform().setPosition({mousePosition, -0.03f});
}

void ObjMovement::solvePuzzle() {
    if (engine::AudioSource* s = solveSound.get()) s->play();
    if (engine::GameObject* o = outline.get()) o->setActive(false);
    // With puzzleSolved set below, update returns early and no longer pulls this depth back to
    // -0.01.
    setDepth(1);
    puzzleSolved = true;
}

}  // namespace game
