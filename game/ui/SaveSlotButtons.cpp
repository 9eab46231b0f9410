/*
 * Keeps the Continue button in step with the save slot and puts a question before a new game that
 * would replace a continuable one. The slot is read at start and again whenever the watch on the
 * save file reports a new one. The result, hasSaveToContinue, sets the button's look and decides
 * whether askNewGame opens the panel.
 */
#include "game/ui/SaveSlotButtons.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(SaveSlotButtons)

void SaveSlotButtons::describe(engine::TypeBuilder<SaveSlotButtons>& type) {
    using S = SaveSlotButtons;
    type.field("sceneManagement", &S::sceneManagement)
        .field("continueButton", &S::continueButton)
        .field("continueLabel", &S::continueLabel)
        .field("confirmation", &S::confirmation)
        .field("disabledLabelColor", &S::disabledLabelColor)
        .field("hasSaveToContinue", &S::hasSaveToContinue)
        .operation("askNewGame", &S::askNewGame)
        .operation("confirmNewGame", &S::confirmNewGame)
        .operation("cancelNewGame", &S::cancelNewGame)
        .operation("refreshContinue", &S::refreshContinue);
}

void SaveSlotButtons::awake() {
    if (!sceneManagement) sceneManagement = getComponent<SceneManagementController>();
    // Taken before the first refreshContinue, which overwrites this colour; taken later, the
    // dimmed one could be kept as the enabled one.
    if (continueLabel) enabledLabelColor_ = continueLabel->color;
}

void SaveSlotButtons::start() { refreshContinue(); }

void SaveSlotButtons::update() {
    // A save made while the menu shows (a new game begun) changes what "Continue" would open.
    if (saves_.newFile(engine().fileWriter())) refreshContinue();
}

void SaveSlotButtons::refreshContinue() {
    saves_.reset(engine().fileWriter(), SaveSystem::savePath(engine()));
    hasSaveToContinue = false;
    if (auto data = SaveSystem::peekGame(engine())) {
        Game::GameScenes area{};
        // The area is looked up only if the saved name parsed; a known area without a scene still
        // leaves Continue disabled.
        hasSaveToContinue = engine::enumFromName(data->EnumGameScenes, area) && scenes::sceneOfArea(area).has_value();
    }
    if (continueButton) continueButton->interactable = hasSaveToContinue;
    if (continueLabel) continueLabel->color = hasSaveToContinue ? enabledLabelColor_ : disabledLabelColor;
}

void SaveSlotButtons::askNewGame() {
    if (isAsking()) return;
    // With no panel assigned, the new game starts at once even over a continuable save.
    if (hasSaveToContinue && confirmation) {
        confirmation->setActive(true);
        return;
    }
    if (sceneManagement) sceneManagement->StartNewGame();
}

void SaveSlotButtons::confirmNewGame() {
    // Passing this check also means confirmation is set, so the next line may dereference it.
    if (!isAsking()) return;
    confirmation->setActive(false);
    if (sceneManagement) sceneManagement->StartNewGame();
}

void SaveSlotButtons::cancelNewGame() {
    if (confirmation) confirmation->setActive(false);
}

bool SaveSlotButtons::isAsking() const { return confirmation && confirmation->activeInHierarchy(); }

}  // namespace game
