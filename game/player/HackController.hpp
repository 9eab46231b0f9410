#pragma once
// Turns a tap on a guard into an approach and a hack attack. While the tapped guard is one the
// player is going for, the player takes no other move target: this runs before the player's own
// walking in a frame, so the tap that picks a guard is never a place to walk to. The attack's
// animation opens and closes the hack area through it, as the area sits on a child of the player.
#include "engine/core/Component.hpp"

namespace game {

class HackAttackController;
class PlayerController;
class ForeverRunController;

class HackController : public engine::Component {
public:
    /// The object under the last tap is a guard that is not hacked.
    bool clickedOnEnemy = false;
    engine::Ref<PlayerController> player;
    engine::Ref<ForeverRunController> foreverRun;
    /// On a child object, found when it first runs.
    engine::Ref<HackAttackController> hackAttackController;
    /// The player attacks a guard this close or closer.
    float distanceToHack = 2;

    void start() override;
    void update() override;

    void verifyClickEnemy();
    void followEnemyToAttack();

    void openHackArea();
    void closeHackArea();

    static void describe(engine::TypeBuilder<HackController>& type);

private:
    engine::GameObject* tappedObject() const;
};

}  // namespace game
