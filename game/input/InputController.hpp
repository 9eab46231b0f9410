#pragma once
// The click and tap interpreter of a scene. It turns the primary pointer into the facts the rest
// of the game asks for through the hub: the point the player (or a hacked guard, or the flight
// stage's particle) should go to, the object under the last press, double taps and held presses.
// It moves nothing itself; the walkers ask for their targets every frame.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Camera;
}

namespace game {

class Game;

class InputController : public engine::Component {
public:
    engine::Ref<Game> game;
    /// Kept for the level content; picks always go through the scene's main camera.
    engine::Ref<engine::Camera> cam;
    engine::Vec2 clickPosition{};
    engine::Vec2 ForeverRunclickPosition{};
    engine::Vec2 clickEnemyPosition{};
    /// The world point under the pointer while it is held.
    engine::Vec2 temporaryClickPosition{};
    engine::Ref<engine::GameObject> selectedGameObject;
    engine::Ref<engine::GameObject> GeneralGameObject;
    std::string NameOfGameObject = "none";
    bool holdingclick = false;
    bool generalObjectWasClicked = false;
    bool scenarioObjectWasClicked = false;
    bool oneClick = false;
    bool doubleClicked = false;
    /// While set, a press makes no new move target (holding still does).
    bool stopClick = false;
    /// Real time of the first tap of a possible double tap; double, so that long sessions keep
    /// the window exact.
    double timeOfFirstClick = 0;
    float delayBetweenClicks = 0.5f;
    /// Game time of the last press.
    double timeOfHoldingClick = 0;
    float timeToVerifyHoldingClick = 0.3f;

    void awake() override;
    void start() override;
    void update() override;

    /// Takes a new target from this frame's press (or the held pointer) and returns it. Calling
    /// it again in the same frame gives the same answer.
    engine::Vec2 ClickPositionToMove();
    engine::Vec2 ClickEnemyPositionToMove();
    engine::Vec3 InputOnForeverRunParticle();

    void WhatObjectIsClicking();
    void WhatObjectIsClickingHoldingClick();
    void WhatObjectIsClickingWithUI();
    void CheckdoubleClick();
    void detectHoldingClick();

    void resetPlayerPosition();
    engine::Vec2 resetEnemyClickPosition(const engine::GameObject& enemy);
    void setStopClickToMove(bool flag) { stopClick = flag; }
    /// True while presses are blocked.
    bool canClickToMove() const { return stopClick; }
    void setDoubleClickStatus(bool flag) { doubleClicked = flag; }
    bool getDoubleClickStatus() const { return doubleClicked; }
    bool checkIfGeneralScenarioObjectIsSelected() const { return generalObjectWasClicked; }
    bool isBeingclickedOnScreen() const;
    bool detectClick() const { return isBeingclickedOnScreen(); }
    bool checkReturnInput() const;
    void RunningStatePlayerClickHandler();

    static void describe(engine::TypeBuilder<InputController>& type);

private:
    /// What lies under the pointer this frame, looked up once per frame.
    struct PointerSample {
        std::uint64_t frame = ~std::uint64_t(0);
        bool hasCamera = false;
        bool overUI = false;
        engine::Vec2 world{};
        engine::Ref<engine::GameObject> picked;
    };
    const PointerSample& sample();
    /// The press pick: over a widget only the area markers can be selected.
    void pick(const PointerSample& s);
    void select(engine::GameObject* object);
    bool minigameRunning() const;

    PointerSample sample_;
};

}  // namespace game
