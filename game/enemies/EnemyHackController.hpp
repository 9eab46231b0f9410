#pragma once
// A guard's side of a hack. Touched by the player's hack area, the guard is hacked: at the middle
// hack level it stands stunned for 5 s; at the top level the player takes it over, the camera
// follows it, taps steer it (a Sentinel flies, the others walk), and a tap on the guard itself
// blows it up, which unlocks an armored door when the guard stands in that door's equipment
// area. The player's death frees every guard at once.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Collider;
class Rigidbody2D;
}  // namespace engine

namespace game {

class EnemyController;

class EnemyHackController : public engine::Component {
public:
    /// On the own object or a parent.
    engine::Ref<EnemyController> enemyController;
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Collider> boxCollider;
    /// The detection light, hidden while the guard is hacked.
    engine::Ref<engine::GameObject> lightDetect;
    /// Where the steered guard goes.
    engine::Vec2 clickPositionBefore{};
    /// The effect template copied where the guard blows up.
    std::string explosionParticle;
    /// Where the scene flow puts the guard back after it blew up.
    engine::Vec2 initialPosition{};
    bool changedCameraToHackedEnemy = false;
    /// The first frame of the current hack has been handled.
    bool enemyWasHacked = false;
    bool enemyHacked = false;
    bool coroutineStunIsRunning = false;
    /// The player may drive this guard by taps: set by a hack, cleared by the player's death.
    bool canMove = false;
    bool isInRangeofEquipment = false;
    std::string nameOfEquipment;
    engine::Vec3 scale{1, 1, 1};

    void start() override;
    void update() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    /// Called by the player's hack area.
    void enterHackMode();
    bool isEnemyHacked() const { return enemyHacked; }
    void controlEnemyHacked();
    void destroyHackedEnemy();
    void exitEnemyHackedOnPlayerDeath();
    /// The floating shape (gravity off, a short box) or the standing one.
    void setNewColliderToSentinel(bool flag);
    void checkFlip();
    void flip(bool toRight);
    engine::Routine stunDelay();
    engine::Routine disableDelay();

    static void describe(engine::TypeBuilder<EnemyHackController>& type);

private:
    void steer();
    void pointCameraAtPlayer();
    engine::Vec2 position() const;
};

}  // namespace game
