#include "game/finale/ForeverRunController.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "game/audio/SoundManager.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ForeverRunController)

void ForeverRunController::describe(engine::TypeBuilder<ForeverRunController>& type) {
    type.field("foreverRunSystem", &ForeverRunController::foreverRunSystem)
        .operation("StopVolumeAfterTeleport", &ForeverRunController::StopVolumeAfterTeleport);
}

void ForeverRunController::StopVolumeAfterTeleport() {
    if (SoundManager* sound = SoundManager::of(&gameObject())) {
        sound->volumeDefault = 0;
        sound->updateSoundVolume();
    }
}

}  // namespace game
