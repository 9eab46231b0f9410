#pragma once
// Carries one named conversation; the name of its scene object is the dialogue's name, the key
// by which the rest of the game asks for it.
#include <string>

#include "engine/core/Component.hpp"
#include "game/dialogue/Dialogue.hpp"

namespace game {

class DialogueTrigger : public engine::Component {
public:
    /// May be started now; cleared when it starts, set again for all by authorizeDialogues().
    bool canPlay = true;
    /// The end of any dialogue makes this one playable again (once canPlay is set again).
    bool canRepeat = false;
    bool playedBefore = false;
    Dialogue dialogue;

    void start() override { canPlay = true; }
    bool isPlayable() const { return canPlay && !playedBefore; }
    const std::string& dialogueName() const { return gameObject().name(); }

    static void describe(engine::TypeBuilder<DialogueTrigger>& type);
};

}  // namespace game
