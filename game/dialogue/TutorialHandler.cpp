/*
 * While a collider tagged "Player" stays in the zone, the active scene and the object's own name
 * are looked up together in a fixed table, and the matching row decides between switching the hint
 * picture on and asking the dialogue manager for a line. Leaving goes by a separate list of names,
 * which switches the picture off again without looking at the scene. The game reference found on
 * waking is needed only for dialogues, so picture zones work without it.
 */
#include "game/dialogue/TutorialHandler.hpp"

#include <string_view>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(TutorialHandler)

namespace {

// What each zone does while the player stays in it: show the picture, or ask for a dialogue
// (which plays once: its trigger is not playable afterwards).
struct Zone {
    std::string_view scene, zone, dialogue;  // no dialogue: a picture zone
};

constexpr Zone kZones[] = {
    {scenes::kTutorial, "Trigger One Click", ""},
    {scenes::kTutorial, "Trigger Two Clicks", ""},
    {scenes::kTutorial, "Trigger Tutorial Terminal", "Diálogo de aviso do terminal"},
    {scenes::kTutorial, "Trigger Tutorial Inimigo 1", "Diálogo da hablidade de se esconder"},
    {scenes::kTutorial, "Trigger Tutorial Inimigo 2", "Diálogo do Stealth"},
    {scenes::kFinale, "TriggerJump", ""},
    {scenes::kFinale, "TriggerDoubleJump", ""},
    {scenes::kFinale, "TriggerSlide", ""},
};

// These are the names of the picture rows in kZones. A new picture zone needs its name here too,
// or its picture stays up after the player leaves.
bool hidesOnExit(std::string_view zone) {
    return zone == "Trigger One Click" || zone == "Trigger Two Clicks" || zone == "TriggerJump" ||
           zone == "TriggerDoubleJump" || zone == "TriggerSlide";
}

}  // namespace

void TutorialHandler::describe(engine::TypeBuilder<TutorialHandler>& type) {
    type.field("TutorialSprite", &TutorialHandler::TutorialSprite);
}

void TutorialHandler::awake() {
    if (!game) game = Game::find(engine());
}

void TutorialHandler::onTriggerStay(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    const std::string& scene = engine().activeSceneName();
    const std::string& name = gameObject().name();
    for (const Zone& z : kZones) {
        // Both must match: a zone named "TriggerJump" outside the finale scene does nothing.
        if (z.scene != scene || z.zone != name) continue;
        if (z.dialogue.empty()) {
            // Stay calls repeat, so the picture is switched on only when it is off.
            if (TutorialSprite && !TutorialSprite->activeSelf()) TutorialSprite->setActive(true);
        } else if (DialogueManager* m = game ? game->dialogueManager.get() : nullptr) {
            m->playDialogueOnScene(std::string(z.dialogue));
        }
        return;
    }
}

void TutorialHandler::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player") || !hidesOnExit(gameObject().name())) return;
    if (TutorialSprite) TutorialSprite->setActive(false);
}

}  // namespace game
