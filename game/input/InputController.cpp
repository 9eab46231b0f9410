/*
 * Turns the primary pointer into move targets, a selected object, double taps and holds.
 * Everything draws on one cached sample() per frame, so walkers may ask for their target before or
 * after update() and get the same point. Within update() the move target and the picks come first
 * and detectHoldingClick() last, so a press that ripens into a hold is followed from the next
 * frame on. The finished selection is then mirrored to the hub.
 */
#include "game/input/InputController.hpp"

#include <initializer_list>
#include <string_view>

#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/UiService.hpp"
#include "game/core/Game.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(InputController)

void InputController::describe(engine::TypeBuilder<InputController>& type) {
    using I = InputController;
    // The hub reference and the two press times are not registered: awake() finds the hub, and the
    // times are set by presses.
    type.field("cam", &I::cam)
        .field("clickPosition", &I::clickPosition)
        .field("ForeverRunclickPosition", &I::ForeverRunclickPosition)
        .field("clickEnemyPosition", &I::clickEnemyPosition)
        .field("temporaryClickPosition", &I::temporaryClickPosition)
        .field("selectedGameObject", &I::selectedGameObject)
        .field("GeneralGameObject", &I::GeneralGameObject)
        .field("NameOfGameObject", &I::NameOfGameObject)
        .field("holdingclick", &I::holdingclick)
        .field("generalObjectWasClicked", &I::generalObjectWasClicked)
        .field("scenarioObjectWasClicked", &I::scenarioObjectWasClicked)
        .field("oneClick", &I::oneClick)
        .field("doubleClicked", &I::doubleClicked)
        .field("stopClick", &I::stopClick)
        .field("delayBetweenClicks", &I::delayBetweenClicks)
        .field("timeToVerifyHoldingClick", &I::timeToVerifyHoldingClick)
        .operation("setStopClickToMove", &I::setStopClickToMove)
        .operation("setDoubleClickStatus", &I::setDoubleClickStatus)
        .operation("resetPlayerPosition", &I::resetPlayerPosition)
        .operation("RunningStatePlayerClickHandler", &I::RunningStatePlayerClickHandler);
}

namespace {

bool hasAnyTag(const engine::GameObject* o, std::initializer_list<std::string_view> tags) {
    // An empty selection carries no tag, so callers may pass null; a true result also tells them
    // the object exists.
    if (!o) return false;
    for (std::string_view t : tags)
        if (o->compareTag(t)) return true;
    return false;
}

// Area markers: a press on one of them is not a place to walk to.
bool isAreaMarker(const engine::GameObject* o) { return hasAnyTag(o, {"OutOfArea", "InfoArea"}); }

// Things the player walks level up to and stops at, so that their contact can act.
bool isWalkUpObject(const engine::GameObject* o) {
    return hasAnyTag(o, {"ActionObject", "ActionObjectPuzzle", "Door", "ClosedDoor", "Blueprint"});
}

// Two instants compared at the precision of the setting, so that a gap of exactly the window
// counts whatever the clock's rounding.
float gap(double now, double then) { return float(now - then); }

}  // namespace

void InputController::awake() {
    if (!game) game = Game::find(engine());
    if (game) game->inputController = this;
}

void InputController::start() {
    // These act only if a press or a hold is already under way when the scene starts.
    WhatObjectIsClicking();
    WhatObjectIsClickingHoldingClick();
    WhatObjectIsClickingWithUI();
    // The flight's particle holds its lane until the first tap.
    if (game && engine().activeSceneName() == scenes::kParticleFlight) ForeverRunclickPosition = game->ParticleplayerPosition();
}

void InputController::update() {
    if (engine().activeSceneName() != scenes::kIntroNewGame) ClickPositionToMove();
    WhatObjectIsClicking();
    WhatObjectIsClickingHoldingClick();
    WhatObjectIsClickingWithUI();
    CheckdoubleClick();
    detectHoldingClick();
    // The hub may have run before us this frame: give it this frame's selection now.
    if (game) game->mirrorObjectClicked();
}

const InputController::PointerSample& InputController::sample() {
    std::uint64_t frame = engine().time().frameCount();
    // The frame is stamped before the camera lookup, so a frame without a camera is cached too. In
    // that case world keeps its former value, which is why callers test hasCamera before using it.
    if (sample_.frame == frame) return sample_;
    sample_.frame = frame;
    engine::Camera* camera = engine::Camera::main(engine());
    sample_.hasCamera = camera != nullptr;
    sample_.overUI = false;
    sample_.picked.reset();
    if (!camera) return sample_;
    sample_.world = camera->screenToWorld(engine().input().pointerPosition()).xy();
    // A press the UI took stays over the UI, even if its widget closed in this very frame.
    sample_.overUI = engine::UiService::of(engine()).isPointerOverUI() || engine().input().pointerPressOnUI();
    if (engine::Collider* c = engine::PhysicsWorld::of(engine()).pick(sample_.world))
        sample_.picked = &c->gameObject();
    return sample_;
}

// Keeps the name in step with the object; selecting nothing leaves an empty name, not the initial
// "none".
void InputController::select(engine::GameObject* object) {
    selectedGameObject = object;
    if (object) NameOfGameObject = object->name();
    else NameOfGameObject.clear();
}

void InputController::pick(const PointerSample& s) {
    if (!s.hasCamera) return;
    engine::GameObject* picked = s.picked.get();
    // A button drawn over a door therefore clears the selection, while one over an "InfoArea"
    // still selects the marker. Without a camera the previous selection stays.
    if (s.overUI && !isAreaMarker(picked)) picked = nullptr;
    select(picked);
}

bool InputController::minigameRunning() const { return game && game->isMinigameRunning(); }

void InputController::WhatObjectIsClicking() {
    if (engine().input().pointerDown()) pick(sample());
}

void InputController::WhatObjectIsClickingHoldingClick() {
    if (holdingclick && !minigameRunning()) pick(sample());
}

void InputController::WhatObjectIsClickingWithUI() {
    if (!engine().input().pointerDown()) return;
    const PointerSample& s = sample();
    if (!s.hasCamera) return;
    // Unlike pick(), this takes the object even under a widget. A press that hits nothing also
    // drops the selection.
    if (engine::GameObject* o = s.picked.get()) {
        GeneralGameObject = o;
        generalObjectWasClicked = true;
    } else {
        generalObjectWasClicked = false;
        selectedGameObject.reset();
    }
}

engine::Vec2 InputController::ClickPositionToMove() {
    // stopClick bars only this branch. A press during a hold goes to the branch below, which does
    // not look at stopClick.
    if (engine().input().pointerDown() && !stopClick && !holdingclick) {
        const PointerSample& s = sample();
        if (!s.hasCamera) return clickPosition;
        pick(s);
        engine::GameObject* selected = selectedGameObject.get();
        // The old target is returned, so the player carries on to wherever it was already going.
        if (s.overUI || isAreaMarker(selected)) return clickPosition;
        clickPosition = s.world;
        if (isWalkUpObject(selected)) {
            float playerY = game ? game->playerPosition().y : 0.0f;
            // Only the object's x is used: for a door at (12, 3) and a player at height -1 the
            // target is (12, -1), level with the player.
            clickPosition = {selected->transform().position().x, playerY};
        }
    } else if (holdingclick) {
        WhatObjectIsClickingHoldingClick();
        const PointerSample& s = sample();
        if (!s.hasCamera || isAreaMarker(selectedGameObject.get())) return clickPosition;
        // A finger that went down on a widget is the UI's until it lifts, wherever it slides.
        if (engine().input().pointerPressOnUI()) return clickPosition;
        temporaryClickPosition = s.world;
        const std::string& scene = engine().activeSceneName();
        // In the room and the menu a held finger is only watched, never followed.
        if (scene != scenes::kRoom && scene != scenes::kMenu) clickPosition = temporaryClickPosition;
    }
    return clickPosition;
}

engine::Vec2 InputController::ClickEnemyPositionToMove() {
    // A guard answers to fresh presses only; a held pointer does not drag its target along as it
    // does the player's.
    if (!engine().input().pointerDown() || stopClick || holdingclick) return clickEnemyPosition;
    const PointerSample& s = sample();
    if (!s.hasCamera) return clickEnemyPosition;
    pick(s);
    // The ground is no target for a guard: it walks only to the things on it.
    const engine::GameObject* selected = selectedGameObject.get();
    if (!s.overUI && !hasAnyTag(selected, {"OutOfArea", "InfoArea", "Ground"})) clickEnemyPosition = s.world;
    return clickEnemyPosition;
}

engine::Vec3 InputController::InputOnForeverRunParticle() {
    if (engine().input().pointerDown()) {
        const PointerSample& s = sample();
        // The raw point is kept, without picking or stopClick, and it stays the answer until the
        // next tap, so the particle can go on gliding to its lane.
        if (s.hasCamera && !s.overUI) ForeverRunclickPosition = s.world;
    }
    return {ForeverRunclickPosition, 0};
}

void InputController::CheckdoubleClick() {
    // Real time, so slowing or pausing the game does not stretch the window.
    double now = engine().time().realtime();
    if (engine().input().pointerDown()) {
        if (oneClick) {
            // With the first tap at 10.0 s and a window of 0.5 s, a second at 10.4 s makes a
            // double tap. Either way the pair is used up, and a third tap starts a new one and
            // clears doubleClicked.
            doubleClicked = gap(now, timeOfFirstClick) <= delayBetweenClicks;
            oneClick = false;
            return;
        }
        oneClick = true;
        doubleClicked = false;
        timeOfFirstClick = now;
    }
    // Once the window has passed the first tap is forgotten, so the next press counts as a first
    // tap again.
    if (oneClick && gap(now, timeOfFirstClick) > delayBetweenClicks) oneClick = false;
}

void InputController::detectHoldingClick() {
    // In the room the flag is left as it is, neither raised nor cleared here.
    if (engine().activeSceneName() == scenes::kRoom) return;
    const engine::Input& in = engine().input();
    double now = engine().time().time();
    if (in.pointerDown()) timeOfHoldingClick = now;
    if (in.pointerHeld()) {
        // Measured in game time: a press at 20.0 s becomes a hold at 20.3 s, and time during which
        // the game clock stands still does not count.
        if (gap(now, timeOfHoldingClick) >= timeToVerifyHoldingClick) holdingclick = true;
    } else if (in.pointerUp() && holdingclick) {
        holdingclick = false;
    }
}

void InputController::resetPlayerPosition() {
    // Makes the player's own position the target, which cancels a walk under way; without a player
    // the old target stays.
    if (game && game->player) clickPosition = game->playerPosition();
}

engine::Vec2 InputController::resetEnemyClickPosition(const engine::GameObject& enemy) {
    // Starts the guard's target where it stands, so that it does not set off for a point pressed
    // earlier.
    clickEnemyPosition = enemy.transform().position().xy();
    return clickEnemyPosition;
}

bool InputController::isBeingclickedOnScreen() const { return engine().input().pointerDown(); }

bool InputController::checkReturnInput() const { return engine().input().keyDown(engine::Key::Escape); }

void InputController::RunningStatePlayerClickHandler() {
    if (game) game->playerRunningMode();
}

}  // namespace game
