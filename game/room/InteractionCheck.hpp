#pragma once
// One of the room's interactive objects (bed, poster, switch, computer, soldering table, server,
// hologram, teleport). Every frame, and again when the pointer clicks it, it looks whether it is
// the tapped object, whether the mission fits and whether Vovodevoru stands on its spot (or near
// enough); then it plays its action and moves the missions on.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace game {

class Game;
class SysData;
class LightRoomHandler;
class InteractionOnMouse;
class InteractionOnTouch;

class InteractionCheck : public engine::Component {
public:
    engine::Ref<SysData> sysData;
    engine::Ref<Game> game;
    /// The room's lamps and monitors, on the switch; may be empty.
    engine::Ref<LightRoomHandler> lightHandler;
    bool started = false;
    /// Added to the object when it first runs, so that a click checks at once.
    engine::Ref<InteractionOnMouse> interactionOnMouse;
    engine::Ref<InteractionOnTouch> interactionOnTouch;
    // The standing spots, the same points the walker heads for when the object is tapped.
    engine::Vec2 SwitchAndPosterPosition{-4.92f, -2.56f};
    engine::Vec2 serverPosition{-4.0f, -3.2f};
    engine::Vec2 machinePosition{-6.55f, -3.2f};
    engine::Vec2 PCPosition{1.15f, -2.75f};

    void awake() override;
    void start() override;
    void update() override;

    void IteractionCheck();

    static void describe(engine::TypeBuilder<InteractionCheck>& type);

private:
    /// Starts the walker's work at the object, turns him to face it, sets mission `next`.
    void objectAction(int next);
    /// Starts the new mission and lets the tap go.
    void closingStep();
};

}  // namespace game
