#include "game/scenes/SpawnPoint.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(SpawnPoint)

void SpawnPoint::describe(engine::TypeBuilder<SpawnPoint>& type) {
    type.field("door", &SpawnPoint::door).field("sceneController", &SpawnPoint::sceneController);
}

void SpawnPoint::awake() {
    SceneManagementController* c = sceneController.get();
    engine::GameObject* d = door.get();
    const std::string who = "SpawnPoint \"" + gameObject().path() + "\": ";
    if (!c || !d) {
        engine().log().warning(who + (c ? "no door" : "no scene controller") + " to place the arrival of");
        return;
    }
    auto& doors = c->Transitions;
    for (std::size_t i = 0; i < doors.size(); ++i) {
        if (doors[i].get() != d) continue;
        // The controller may list fewer points than doors when the map places them all.
        if (c->PlacesToRespawn.size() < doors.size()) c->PlacesToRespawn.resize(doors.size());
        c->PlacesToRespawn[i] = transform().position().xy();
        return;
    }
    engine().log().warning(who + "the door \"" + d->path() + "\" is not in Transitions");
}

}  // namespace game
