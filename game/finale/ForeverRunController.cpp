#include "game/finale/ForeverRunController.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/tilemap/TilemapCollider.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/core/Game.hpp"
#include "game/core/NamedAccess.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/finale/TutorialStage3Handler.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ForeverRunController)

namespace {
// The player animator's parameters, set every frame of the run.
const engine::AnimatorParameterId kForeverRun = engine::Animator::parameterId("ForeverRun");
const engine::AnimatorParameterId kGround = engine::Animator::parameterId("Ground");
const engine::AnimatorParameterId kJumpVelocity = engine::Animator::parameterId("jumpVelocity");
const engine::AnimatorParameterId kSlide = engine::Animator::parameterId("Slide");
}  // namespace

void ForeverRunController::describe(engine::TypeBuilder<ForeverRunController>& type) {
    using F = ForeverRunController;
    type.field("GroundCheck", &F::GroundCheck)
        .field("whatIsGround", &F::whatIsGround)
        .field("grounded", &F::grounded)
        .field("isJumping", &F::isJumping)
        .field("isDoubleJumping", &F::isDoubleJumping)
        .field("isSliding", &F::isSliding)
        .field("canWalkOnTutorial", &F::canWalkOnTutorial)
        .field("stopPlayer", &F::stopPlayer)
        .field("stopControllingPlayer", &F::stopControllingPlayer)
        .field("foreverRunSystem", &F::foreverRunSystem)
        .field("runSpeed", &F::runSpeed)
        .field("jumpforce", &F::jumpforce)
        .readable("getForeverRunStatus", &F::getForeverRunStatus)
        .readable("playerIsDoubleJumping", &F::playerIsDoubleJumping)
        .operation("jump", &F::jump)
        .operation("slide", &F::slide)
        .operation("ActivateForeverRunSystem", &F::ActivateForeverRunSystem)
        .operation("stopPlayerControl", &F::stopPlayerControl)
        .operation("stopPlayerOnEndingGame", &F::stopPlayerOnEndingGame)
        .operation("StopVolumeAfterTeleport", &F::StopVolumeAfterTeleport);
}

void ForeverRunController::awake() {
    // A runner that starts switched on tells the hub at once, so that the save written when the
    // finale starts already records runner mode.
    if (foreverRunSystem && inFinale()) ActivateForeverRunSystem(true);
}

void ForeverRunController::start() {
    player = getComponent<PlayerController>();
    anim = getComponent<engine::Animator>();
    body_ = getComponent<engine::Rigidbody2D>();
    auto& world = engine::PhysicsWorld::of(engine());
    world_ = &world;
    groundMask_ = 0;
    for (const std::string& name : whatIsGround) {
        int layer = world.layerFromName(name);
        if (layer < 0) {
            engine().log().error("ForeverRunController on \"" + gameObject().path() + "\": whatIsGround names \"" +
                                 name + "\", which is no physics layer");
            continue;
        }
        groundMask_ |= 1u << unsigned(layer);
    }
    if (foreverRunSystem && !GroundCheck)
        engine().log().error("ForeverRunController on \"" + gameObject().path() +
                             "\": no GroundCheck, so the runner never stands on the ground");
    canWalkOnTutorial = inFinale();
}

void ForeverRunController::update() {
    runningStep();
    groundCheck();
    // Every level's player carries this controller, but the keys do something only in runner
    // mode; elsewhere the animator's view of the fall is all there is to keep up.
    if (foreverRunSystem) jumpOnKeyboard();
    setJumpVelocity();
    if (foreverRunSystem) slideOnKeyboard();
}

// A key press is seen by both passes of its frame; the flags the first one set make the second
// do nothing. On a phone, without keys, this pass leaves the animator as the update left it.
void ForeverRunController::lateUpdate() {
    if (!keysAvailable()) return;
    if (foreverRunSystem) jumpOnKeyboard();
    setJumpVelocity();
    if (foreverRunSystem) slideOnKeyboard();
}

// --- the facts every command asks for ---

bool ForeverRunController::inFinale() const {
    Game* hub = player ? player->game.get() : Game::find(engine());
    return hub ? hub->LevelActiveName() == scenes::kFinale : engine().activeSceneName() == scenes::kFinale;
}

bool ForeverRunController::alive() const {
    PlayerController* p = player.get();
    return !(p && p->health && p->health->isPlayerDead());
}

bool ForeverRunController::tutorialDialogueRunning() const {
    PlayerController* p = player.get();
    Game* hub = p ? p->game.get() : nullptr;
    DialogueManager* dialogue = hub ? hub->dialogueManager.get() : nullptr;
    engine::GameObject* tutorial = dialogue ? dialogue->tutorial.get() : nullptr;
    TutorialStage3Handler* handler = tutorial ? tutorial->getComponent<TutorialStage3Handler>() : nullptr;
    return handler && handler->TutorialDialogueIsRunning;
}

bool ForeverRunController::controlsOpen() const { return foreverRunSystem && inFinale() && !stopControllingPlayer; }

bool ForeverRunController::keysAvailable() const { return !engine().platform().isPhone(); }

void ForeverRunController::setVerticalVelocity(float vy) {
    if (engine::Rigidbody2D* b = body_.get()) b->setVelocity({b->velocity().x, vy});
}

// Every jump and double jump is heard as the feet leave.
void ForeverRunController::takeOff() {
    setVerticalVelocity(jumpforce);
    if (SoundManager* sound = SoundManager::of(&gameObject())) sound->playJumpSound();
}

// --- the per-frame steps ---

void ForeverRunController::runningStep() {
    if (engine::Animator* a = anim.get()) a->setBool(kForeverRun, foreverRunSystem);
    engine::Rigidbody2D* b = body_.get();
    if (!b) return;
    if (stopPlayer) {
        b->setVelocity({0, 0});
        return;
    }
    PlayerController* p = player.get();
    if (foreverRunSystem && alive() && inFinale()) {
        float vy = b->velocity().y;
        bool tutorial = tutorialDialogueRunning();
        bool walking = tutorial && canWalkOnTutorial;
        if (p) {
            p->Walking = walking;
            p->Running = !tutorial;
        }
        // The introduction's slow walk is a fifth of the run; at the stop trigger it stands.
        if (!tutorial) b->setVelocity({runSpeed, vy});
        else if (walking) b->setVelocity({runSpeed / 5, vy});
        else b->setVelocity({0, 0});
    }
    if (!alive()) b->setVelocity({0, 0});
}

// The box around the feet that must touch ground, and how deep inside a ground box it must lie
// for the answer to hold without asking the world: well beyond the rounding of two ways of
// placing the same box, and far below the skin by which the world counts shapes as touching.
constexpr engine::Vec2 kFeetBox{0.1f, 0.4f};
constexpr float kInsideMargin = 0.01f;

void ForeverRunController::groundCheck() {
    engine::GameObject* feet = GroundCheck.get();
    grounded = false;
    if (feet && world_) {
        // On the run the feet stand on the same floor box frame after frame: the world is asked
        // only near its edges, in the air, or once anything about that box changed.
        engine::Vec2 at = feet->transform().position().xy();
        if (standsOnKnownGround(at)) {
            grounded = true;
        } else if (engine::Collider* ground = world_->overlapBoxFirst(at, kFeetBox, groundMask_)) {
            grounded = true;
            rememberGround(*ground, at);
        } else {
            ground_.reset();
        }
    }
    if (engine::Animator* a = anim.get()) a->setBool(kGround, grounded);
    if (grounded) isJumping = isDoubleJumping = false;
}

namespace {
bool holdsFeet(engine::Vec2 min, engine::Vec2 max, engine::Vec2 feet) {
    engine::Vec2 half = kFeetBox * 0.5f;
    float across = std::min(max.x, feet.x + half.x) - std::max(min.x, feet.x - half.x);
    float up = std::min(max.y, feet.y + half.y) - std::max(min.y, feet.y - half.y);
    return across >= kInsideMargin && up >= kInsideMargin;
}
}  // namespace

bool ForeverRunController::standsOnKnownGround(engine::Vec2 feet) const {
    const engine::Collider* c = ground_.get();
    if (!c || !c->isInWorld() || c->transform().version() != groundVersion_ ||
        c->gameObject().layer() != groundLayer_)
        return false;
    // Its shape as it is now: a tile map's box may have been built again, a plain box resized.
    if (groundTiles_) {
        const std::vector<engine::ColliderBox>& boxes = groundTiles_->boxes();
        if (groundIndex_ >= boxes.size()) return false;
        engine::ColliderBox b = boxes[groundIndex_];
        b.center += c->offset;
        if (!(b.center == groundBox_.center && b.size == groundBox_.size)) return false;
    } else if (!(c->offset == groundBox_.center && c->size == groundBox_.size)) {
        return false;
    }
    return holdsFeet(groundMin_, groundMax_, feet);
}

void ForeverRunController::rememberGround(engine::Collider& ground, engine::Vec2 feet) {
    ground_.reset();
    // Only shapes known to be their boxes, and not turned: then the world rectangle of a box is
    // the shape the world holds.
    const std::type_info& type = typeid(ground);
    groundTiles_ = type == typeid(engine::TilemapCollider) ? static_cast<engine::TilemapCollider*>(&ground) : nullptr;
    if (!groundTiles_ && type != typeid(engine::Collider) && type != typeid(engine::BoxCollider2D)) return;
    const engine::Transform& t = ground.transform();
    if (t.rotation() != 0) return;
    boxes_.clear();
    ground.collectBoxes(boxes_);
    engine::Vec2 at = t.position().xy();
    engine::Vec3 scale = t.lossyScale();
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const engine::ColliderBox& b = boxes_[i];
        engine::Vec2 center = at + engine::Vec2{b.center.x * scale.x, b.center.y * scale.y};
        engine::Vec2 half{std::fabs(b.size.x * scale.x) * 0.5f, std::fabs(b.size.y * scale.y) * 0.5f};
        if (!holdsFeet(center - half, center + half, feet)) continue;
        ground_ = &ground;
        groundIndex_ = i;
        groundBox_ = b;
        groundLayer_ = ground.gameObject().layer();
        groundVersion_ = t.version();
        groundMin_ = center - half;
        groundMax_ = center + half;
        return;
    }
}

void ForeverRunController::setJumpVelocity() {
    engine::Animator* a = anim.get();
    engine::Rigidbody2D* b = body_.get();
    if (a && b) a->setFloat(kJumpVelocity, b->velocity().y);
}

// --- commands ---

void ForeverRunController::jump() {
    if (!controlsOpen()) return;
    if (!isSliding && grounded && alive() && !tutorialDialogueRunning()) {
        if (isJumping || isDoubleJumping) return;
        takeOff();
        // A tap jump counts as a jump only a moment after take-off, so that a second tap at once
        // is not taken as the double jump while the feet still touch the ground.
        startRoutine(delayJumping(0.1f));
        return;
    }
    if (isJumping && !isDoubleJumping && !isSliding && !grounded && alive() && !tutorialDialogueRunning() &&
        !stopControllingPlayer) {
        takeOff();
        isDoubleJumping = true;
    }
}

engine::Routine ForeverRunController::delayJumping(float time) {
    co_await engine::seconds(time);
    isJumping = true;
}

void ForeverRunController::jumpOnKeyboard() {
    if (!keysAvailable()) return;
    if (controlsOpen() && engine().input().keyDown(engine::Key::Space)) {
        if (!isSliding && grounded && alive() && !tutorialDialogueRunning()) {
            if (!isJumping && !isDoubleJumping) {
                engine().log().info("PULOU!!!");
                isJumping = true;
                takeOff();
            }
        } else if (isJumping && !isDoubleJumping && !isSliding && !grounded && alive()) {
            if (!tutorialDialogueRunning() && !stopControllingPlayer) {
                takeOff();
                isDoubleJumping = true;
            }
        }
    }
}

void ForeverRunController::slide() {
    if (!controlsOpen() || isJumping || isSliding || !grounded || !alive() || tutorialDialogueRunning()) return;
    isSliding = true;
    if (engine::Animator* a = anim.get()) {
        a->resetTrigger(kSlide);
        a->setTrigger(kSlide);
    }
    startRoutine(delaySliding(0.55f));
}

void ForeverRunController::slideOnKeyboard() {
    if (keysAvailable() && engine().input().keyDown(engine::Key::C)) slide();
}

engine::Routine ForeverRunController::delaySliding(float time) {
    co_await engine::seconds(time);
    isSliding = false;
}

void ForeverRunController::ActivateForeverRunSystem(bool handler) {
    foreverRunSystem = handler;
    if (Game* hub = Game::find(engine())) hub->ActivateForeverRunSystem(handler);
}

void ForeverRunController::StopVolumeAfterTeleport() {
    if (SoundManager* sound = SoundManager::of(&gameObject())) {
        sound->volumeDefault = 0;
        sound->updateSoundVolume();
    }
}

// --- contacts ---

void ForeverRunController::onTriggerEnter(engine::Collider& other) {
    if (!inFinale()) return;
    engine::GameObject& o = other.gameObject();
    if (o.compareTag("GameOverColliders")) {
        if (PlayerController* p = player.get()) p->playerHasDamaged(true, 5);
    } else if (o.compareTag("MusicStart")) {
        named::set(named::component(engine(), "MusicManager", "MusicManager"), "matrixToEscape", true);
    }
}

void ForeverRunController::onTriggerStay(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.compareTag("Tutorial Trigger") && o.name() == "TriggerPararJogador" && inFinale()) canWalkOnTutorial = false;
}

}  // namespace game
