#pragma once
// A hint zone of the tutorials: while the player stands in it, it shows its hint picture or asks
// for its tutorial dialogue. The zone's object name says which.
#include "engine/core/Component.hpp"

namespace game {

class Game;

class TutorialHandler : public engine::Component {
public:
    /// The hint picture of a picture zone.
    engine::Ref<engine::GameObject> TutorialSprite;
    engine::Ref<Game> game;

    void awake() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<TutorialHandler>& type);
};

}  // namespace game
