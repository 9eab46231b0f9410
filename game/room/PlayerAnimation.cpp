/*
 * Drives the walker's pictures through one animator integer and times the longer scenes built on
 * it. Each routine sets a state, marks him asleep or busy through the flags of PlayerMovement,
 * waits for the picture to run, then gives back some or all of the control. Sleep() goes on to
 * start mission 12 through StageManager, while WakeUp() and Interaction() end with a reset call to
 * Game. Without a PlayerMovement on the same object the pictures still run and the flags are
 * skipped.
 */
#include "game/room/PlayerAnimation.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/Game.hpp"
#include "game/room/PlayerMovement.hpp"
#include "game/room/StageManager.hpp"
#include "game/room/SysData.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerAnimation)

namespace {
const engine::AnimatorParameterId kState = engine::Animator::parameterId("state");
// Lengths of the wake-up and lie-down pictures, and of working at an object.
constexpr float kGetUpTime = 0.83f;
constexpr float kInteractionTime = 1.58f;
}  // namespace

void PlayerAnimation::describe(engine::TypeBuilder<PlayerAnimation>& type) {
    using A = PlayerAnimation;
    type.field("playerSprite", &A::playerSprite)
        .field("playerAnimator", &A::playerAnimator)
        .field("sysData", &A::sysData)
        .field("player", &A::player)
        .field("playerPos", &A::playerPos)
        .readable("GetState", &A::GetState)
        .readable("GetLayer", &A::GetLayer)
        .operation("SetState", &A::SetState)
        .operation("Sleep", &A::Sleep)
        .operation("WakeUp", &A::WakeUp)
        .operation("GoToBed", &A::GoToBed)
        .operation("Interaction", &A::Interaction);
}

void PlayerAnimation::awake() { player = getComponent<PlayerMovement>(); }

void PlayerAnimation::start() { sysData = SysData::find(*this); }

void PlayerAnimation::SetState(int num) {
    if (engine::Animator* a = playerAnimator.get()) a->setInteger(kState, num);
}

int PlayerAnimation::GetState() const {
    const engine::Animator* a = playerAnimator.get();
    return a ? a->getInteger(kState) : 0;
}

int PlayerAnimation::GetLayer() const {
    const engine::SpriteRenderer* s = playerSprite.get();
    return s ? s->sortingOrder : 0;
}

void PlayerAnimation::putInBed() {
    playerPos = kBed;
    transform().setPosition(playerPos);
}

engine::Routine PlayerAnimation::Sleep() {
    // The routine may outlive this component, since another one runs it, so it holds a reference
    // and checks it after waiting, before it touches a member.
    engine::Ref<PlayerAnimation> self(this);
    if (PlayerMovement* walker = player.get()) walker->isSleeping = true;
    SetState(0);
    putInBed();
    co_await engine::nextFrame();
    co_await engine::seconds(1);
    if (!self) co_return;
    SysData* room = sysData.get();
    if (StageManager* stage = room ? room->stageManager.get() : nullptr) {
        stage->missionId = 12;
        stage->StageConfig();
    }
}

engine::Routine PlayerAnimation::WakeUp() {
    engine::Ref<PlayerAnimation> self(this);
    PlayerMovement* walker = player.get();
    if (walker) walker->canClick = false;
    putInBed();
    // He wakes from whichever way he lay: 0 goes to 1 and 6 to 7, while another state is left as
    // it is.
    int state = GetState();
    if (state == 0) SetState(1);
    else if (state == 6) SetState(7);
    co_await engine::seconds(kGetUpTime);
    if (!self) co_return;
    // The walker is fetched anew after the wait, because the pointer from before it may be stale.
    if ((walker = player.get())) {
        walker->isMoving = walker->canClick = true;
        walker->isSleeping = false;
    }
    if (Game* hub = Game::find(engine())) hub->resetRealWorldPlayerPosition();
}

engine::Routine PlayerAnimation::GoToBed() {
    engine::Ref<PlayerAnimation> self(this);
    PlayerMovement* walker = player.get();
    if (walker) walker->isSleeping = true;
    putInBed();
    if (walker && walker->facingRight) walker->flip(true);
    SetState(6);
    // isMoving stays false after this routine; only canClick comes back once he lies down, so he
    // cannot walk until WakeUp() has run.
    if (walker) walker->isMoving = walker->canClick = false;
    co_await engine::seconds(kGetUpTime);
    co_await engine::nextFrame();
    if (!self) co_return;
    if ((walker = player.get())) walker->canClick = true;
}

engine::Routine PlayerAnimation::Interaction() {
    engine::Ref<PlayerAnimation> self(this);
    // State 2 is held for one frame before 4, so working starts from the standing picture.
    SetState(2);
    co_await engine::nextFrame();
    if (!self) co_return;
    if (PlayerMovement* walker = player.get()) walker->isInteracting = true;
    SetState(4);
    // isInteracting is true for these 1.58 s only, not for the frame of standing before them.
    co_await engine::seconds(kInteractionTime);
    if (!self) co_return;
    if (PlayerMovement* walker = player.get()) walker->isInteracting = false;
    SetState(2);
    if (Game* hub = Game::find(engine())) hub->resetScenarioObject();
}

}  // namespace game
