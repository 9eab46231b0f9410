/*
 * Keeps the follow camera's fence and the recorded name of its shape in step. awake finds the
 * camera and records the shape it starts in; later swaps by index or by name both go through
 * setBoundingShape, which changes the camera and ConfinerInUse together. A swap does not touch the
 * hub's ConfinerInUse: within this class only recordStartingConfiner writes that.
 */
#include "game/camera/ConfinerController.hpp"

#include "engine/camera/FollowCamera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/core/Game.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ConfinerController)

void ConfinerController::describe(engine::TypeBuilder<ConfinerController>& type) {
    using C = ConfinerController;
    type.field("ConfinerInUse", &C::ConfinerInUse)
        .field("List_Of_Confiners", &C::List_Of_Confiners)
        .operation("resetConfinerCachePath", &C::resetConfinerCachePath)
        .operation("applyConfinerAt", &C::applyConfinerAt)
        .operation("applyConfinerNamed", &C::applyConfinerNamed);
}

void ConfinerController::awake() {
    if (!game) game = Game::find(engine());
    // In the scenes excluded below, confiner is not set here, and the methods that use it check
    // for null.
    const std::string& scene = engine().activeSceneName();
    // Scenes without a level have no follow camera to fence.
    if (scene == scenes::kMenu || scene == scenes::kIntroNewGame || scene == scenes::kCredits) return;
    engine::GameObject* cam = engine().find(kFollowCameraObject);
    virtualCamera = cam ? cam->getComponent<engine::FollowCamera>() : nullptr;
    // The same component fills both roles; the swapping methods go through confiner only.
    confiner = virtualCamera;
    if (!virtualCamera) {
        engine().log().warning("ConfinerController \"" + gameObject().path() + "\": no FollowCamera on an object named \"" +
                               kFollowCameraObject + "\"");
        return;
    }
    // Needs confiner to be set, since currentShapeName reads the shape from it.
    recordStartingConfiner();
}

std::string ConfinerController::currentShapeName() const {
    const engine::FollowCamera* c = confiner.get();
    if (!c) return {};
    // A shape already referenced by the camera wins over its boundingShapeName. The name counts
    // only if it leads to an object with a collider; otherwise the result is empty, as for no
    // shape.
    if (const engine::Collider* shape = c->boundingShape.get()) return shape->gameObject().name();
    if (c->boundingShapeName.empty()) return {};
    const engine::GameObject* o = engine().findAny(c->boundingShapeName);
    return o && o->getComponent<engine::Collider>() ? o->name() : std::string();
}

bool ConfinerController::listsConfinerNamed(const std::string& name) const {
    for (const auto& ref : List_Of_Confiners)
        if (const engine::GameObject* o = ref.get(); o && o->name() == name) return true;
    return false;
}

void ConfinerController::recordStartingConfiner() {
    ConfinerInUse = currentShapeName();
    if (!game || ConfinerInUse.empty()) return;
    // A new game holds no name yet; a name this scene does not list (a save from older content)
    // would be applied nowhere. Either way the camera stays in its starting shape, so that is
    // what the hub, and the save the scene start writes, must say.
    const std::string& asked = game->ConfinerInUse;
    // With "A" and "B" listed and the camera starting in "A", a hub asking for "B" keeps its "B",
    // while one asking for "C" gets the warning and then "A".
    if (!asked.empty() && listsConfinerNamed(asked)) return;
    if (!asked.empty())
        engine().log().warning("ConfinerController \"" + gameObject().path() + "\": no confiner named \"" + asked +
                               "\" in List_Of_Confiners; the camera stays in \"" + ConfinerInUse + "\"");
    // asked refers to this very string, so the warning has to be built before the assignment.
    game->ConfinerInUse = ConfinerInUse;
}

void ConfinerController::setBoundingShape(engine::Collider* shape) {
    if (!shape) {
        engine().log().warning("ConfinerController \"" + gameObject().path() + "\": no collider given as confiner");
        return;
    }
    if (engine::FollowCamera* c = confiner.get()) {
        c->invalidateConfinerCache();
        c->setBoundingShape(shape);
    }
    // Recorded even when there is no camera to fence.
    ConfinerInUse = shape->gameObject().name();
}

void ConfinerController::resetConfinerCachePath() {
    if (engine::FollowCamera* c = confiner.get()) c->invalidateConfinerCache();
}

bool ConfinerController::applyConfinerAt(int index) {
    // The sign is checked before the cast to an unsigned type. A bad index, an empty reference and
    // an object without a collider all end in the same warning.
    engine::GameObject* o = index >= 0 && std::size_t(index) < List_Of_Confiners.size()
                                ? List_Of_Confiners[std::size_t(index)].get()
                                : nullptr;
    engine::Collider* shape = o ? o->getComponent<engine::Collider>() : nullptr;
    if (!shape) {
        engine().log().warning("ConfinerController \"" + gameObject().path() + "\": List_Of_Confiners has no shape at index " +
                               std::to_string(index));
        return false;
    }
    setBoundingShape(shape);
    return true;
}

bool ConfinerController::applyConfinerNamed(const std::string& name) {
    if (name.empty()) return false;
    bool applied = false;
    // The loop does not stop at the first match: if two listed objects share the name, both are
    // applied in list order and the later one remains. One without a collider only brings a
    // warning and does not undo an earlier success.
    for (auto& ref : List_Of_Confiners) {
        engine::GameObject* o = ref.get();
        if (!o || o->name() != name) continue;
        if (engine::Collider* shape = o->getComponent<engine::Collider>()) {
            setBoundingShape(shape);
            applied = true;
        } else {
            engine().log().warning("ConfinerController \"" + gameObject().path() + "\": confiner \"" + name +
                                   "\" has no collider");
        }
    }
    return applied;
}

}  // namespace game
