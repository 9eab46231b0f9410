/*
 * Moves the room from mission 0 to mission 1 at the first sign of the player. Each frame update()
 * reaches the stage through SysData, which start() has to find first, and then asks the input that
 * suits the platform.
 */
#include "game/room/InputManager.hpp"

#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/storage/Platform.hpp"
#include "game/room/StageManager.hpp"
#include "game/room/SysData.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(InputManager)

void InputManager::describe(engine::TypeBuilder<InputManager>& type) {
    type.field("sysData", &InputManager::sysData).field("cam", &InputManager::cam);
}

void InputManager::start() {
    sysData = SysData::find(*this);
    cam = engine::Camera::main(engine());
}

bool InputManager::anythingHeld() const {
    const engine::Input& in = engine().input();
    if (in.pointerDown() || in.pointerHeld()) return true;
    for (int k = 0; k < int(engine::Key::Count); ++k)
        if (in.keyDown(engine::Key(k)) || in.keyHeld(engine::Key(k))) return true;
    return false;
}

void InputManager::update() {
    SysData* room = sysData.get();
    StageManager* stage = room ? room->stageManager.get() : nullptr;
    // Past mission 0 this component does nothing, so it cannot set a later mission back to 1.
    if (!stage || stage->missionId != 0) return;
    const engine::Input& in = engine().input();
    // On a phone exactly one finger must be down and just landed; a second finger or a resting one
    // does not count.
    bool present = engine().platform().isPhone()
                       ? in.touchCount() == 1 && in.touchPhase() == engine::TouchPhase::Began
                       : anythingHeld();
    if (present) stage->missionId = 1;
}

}  // namespace game
