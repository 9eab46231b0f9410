#pragma once
// The finale's introduction, on the scene object "Tutorial": while its dialogues play, the runner
// and the boss hold still; between them the boss comes into view, the camera shows it for a few
// seconds and comes back to the player.
#include "engine/core/Component.hpp"

namespace engine {
class FollowCamera;
}

namespace game {

class Game;

class TutorialStage3Handler : public engine::Component {
public:
    engine::Ref<Game> game;
    /// The follow camera ("CM vcam1"), found when the handler first runs.
    engine::Ref<engine::FollowCamera> vcam;
    engine::Ref<engine::GameObject> boss;
    /// An introduction dialogue is under way: the runner and the boss wait.
    bool TutorialDialogueIsRunning = false;
    bool firstPartFinished = false;
    /// Set when "Diálogo de Fuga" ends.
    bool tutorialFinished = false;
    /// The introduction routine has been started; it runs once.
    bool coroutineWasFinished = false;

    void awake() override;
    void start() override;
    void update() override;

    bool isTutorialDialogueStage3Running() const { return TutorialDialogueIsRunning; }
    void changeTargetCameraToPlayer();

    static void describe(engine::TypeBuilder<TutorialStage3Handler>& type);

private:
    engine::Routine delayStartSecondDialogue();
    engine::GameObject* playerObject() const;
};

}  // namespace game
