#pragma once
// The dialogue box's tap: the first tap on a sentence still being typed shows all of it, the
// next one goes on to the following sentence (or closes the box after the last).
#include "engine/core/Component.hpp"

namespace game {

class DialogueManager;

class DialogueBoxControl : public engine::Component {
public:
    /// The scene's dialogue manager; the hub's when not set.
    engine::Ref<DialogueManager> dialogueManager;

    void onPointerClick() override;

    static void describe(engine::TypeBuilder<DialogueBoxControl>& type);
};

}  // namespace game
