#pragma once
// The scene's info-text bubble: it keeps the bubble above the player (the room's walker or the
// virtual-world player), hides it while a dialogue is on screen, and says whether a tap-driven
// text is open.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Widget;
}

namespace game {

class Game;
class InfoTextHandler;

class InfoTextManager : public engine::Component {
public:
    engine::Ref<Game> game;
    /// The bubble that follows the player: its anchors are moved to the player's head.
    engine::Ref<engine::GameObject> TextUI;
    std::vector<engine::Ref<InfoTextHandler>> list_Of_InfoTexts;
    /// In the room, tap-driven texts may open (once the power is on).
    bool canShowText = false;
    bool isInRealWorld = false;
    bool TextActive = false;
    engine::Vec2 TempPosition{};
    engine::Vec2 ViewPortPoint{};

    void awake() override;
    void start() override;
    void update() override;

    bool isAnyTextActive() const;
    /// Stops every timed showing that runs on an active object.
    void resetActiveTexts();
    void verifyConditionsToShowText();

    /// Where the bubble's centre goes for a player at `p` (world units).
    static engine::Vec2 bubbleAnchor(engine::Vec2 p, bool inRoom);

    static void describe(engine::TypeBuilder<InfoTextManager>& type);

private:
    bool playerPosition(engine::Vec2& out);
    /// Whether the room's walker is in the scene and active.
    bool walkerPresent();
    engine::Ref<engine::Widget> bubble_;
    engine::Ref<engine::Component> walker_;  // the one found last
};

}  // namespace game
