#pragma once
// The menu's two buttons that touch the save slot. "Continue" looks disabled and takes no tap
// while the slot holds nothing it could open (no file, a file that cannot be read, or a game
// that has not left the menu yet). "New game" over a game that could be continued first asks,
// in a small panel, whether to replace it; with nothing to lose it starts at once.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/storage/BackgroundWriter.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class SceneManagementController;

class SaveSlotButtons : public engine::Component {
public:
    engine::Ref<SceneManagementController> sceneManagement;
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::Text> continueLabel;
    /// The question with its two answers, hidden until "New game" needs it.
    engine::Ref<engine::GameObject> confirmation;
    engine::Color disabledLabelColor{1, 1, 1, 0.35f};
    /// Whether the slot holds a game that "Continue" would open; read from the slot when the
    /// menu starts and again after every save handed to the writer.
    bool hasSaveToContinue = false;

    void awake() override;
    void start() override;
    void update() override;

    /// Bound to "New game".
    void askNewGame();
    /// The answers: yes starts the new game as "New game" always did, no closes the panel.
    void confirmNewGame();
    void cancelNewGame();
    bool isAsking() const;
    /// Reads the slot again and shows "Continue" accordingly.
    void refreshContinue();

    static void describe(engine::TypeBuilder<SaveSlotButtons>& type);

private:
    engine::Color enabledLabelColor_{1, 1, 1, 1};
    engine::BackgroundWriter::TargetWatch saves_;  // of the save file
};

}  // namespace game
