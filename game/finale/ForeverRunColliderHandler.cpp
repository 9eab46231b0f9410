/*
 * Turns trigger contacts into calls on the run's manager, choosing the call by the tag of the
 * touched object. The manager is looked up once in start, and only in the finale; elsewhere the
 * reference keeps its empty default and onTriggerEnter returns at its null test.
 */
#include "game/finale/ForeverRunColliderHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/finale/ForeverRunManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ForeverRunColliderHandler)

void ForeverRunColliderHandler::describe(engine::TypeBuilder<ForeverRunColliderHandler>&) {}

void ForeverRunColliderHandler::start() {
    player = getComponent<PlayerController>();
    if (engine().activeSceneName() != scenes::kFinale) return;
    if (engine::GameObject* m = engine().find("ForeverRunManager")) foreverRunManager = m->getComponent<ForeverRunManager>();
    if (!foreverRunManager)
        engine().log().error("ForeverRunColliderHandler on \"" + gameObject().path() +
                             "\": the finale has no ForeverRunManager on \"ForeverRunManager\"");
}

void ForeverRunColliderHandler::onTriggerEnter(engine::Collider& other) {
    ForeverRunManager* manager = foreverRunManager.get();
    if (!manager) return;
    const std::string& tag = other.gameObject().tag();
    // The tag is passed on unchanged, so these four strings must match the ones changeTilemaps
    // compares; a theme added only here would be logged and switch nothing.
    if (tag == "Alien" || tag == "Bulkhead" || tag == "AnotherWorld" || tag == "MadMax") {
        engine().log().info("ENTROU NO COLLIDER DO TILEMAP: " + tag);
        manager->changeTilemaps(tag);
    } else if (tag == "GlitchCollider") {
        manager->glitch();
    } else if (tag == "GlitchFinal") {
        engine().log().info("Final Glitch");
        manager->FinalGlitch();
    }
}

}  // namespace game
