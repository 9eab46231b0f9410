#pragma once
// Vovodevoru in his room: he is no physics character but walks in straight lines to the point
// or the object the player tapped, and around the furniture by two fixed waypoints when the
// target lies in the other half of the room. A tapped object of the room sends him to its own
// standing spot, where its mission action waits for him to stand exactly.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Rigidbody2D;
class BoxCollider2D;
}  // namespace engine

namespace game {

class Game;
class SysData;
class PlayerAnimation;

class PlayerMovement : public engine::Component {
public:
    /// World units a second.
    float moveSpeed = 3;
    engine::Ref<Game> game;
    engine::Ref<SysData> sysData;
    /// Looked up when he first runs; the walk writes the position itself.
    engine::Ref<engine::Rigidbody2D> rb2D;
    engine::Ref<engine::BoxCollider2D> myCol;
    /// Lying in bed: no walking.
    bool isSleeping = false;
    /// Busy with an object (the interaction routine, the chip).
    bool isInteracting = false;
    /// Walking is allowed (a permission, not a motion).
    bool isMoving = false;
    /// The room's objects react to taps.
    bool canClick = false;
    /// Where the last tap lay: at or to the right of him.
    bool clickedToRight = false;
    bool wayPointNeeded = false;
    bool PassedOnWayPoint1 = false;
    bool PassedOnWayPoint2 = false;
    /// The walk target.
    engine::Vec2 clickPositionBefore{};
    /// The right-hand waypoint (wayPoint2.x < wayPoint1.x).
    engine::Vec2 wayPoint1{};
    engine::Vec2 wayPoint2{};
    bool facingRight = false;
    /// Working copy of the local scale while turning.
    engine::Vec3 scale{1, 1, 1};

    void awake() override;
    void start() override;
    void update() override;

    /// One frame of walking: the target from the tapped object, turning, the walk picture, the step.
    void movementHadlerWithPathfind();
    /// The route by the waypoints, and one step along it.
    void moveToWaypoints();
    /// Whether the target lies at or right of him (kept in `clickedToRight`).
    bool RightClickPositionOfPlayer();
    void checkFlip();
    /// Turns the sprite (the art faces left at a positive scale); a scale below 1 in size is left alone.
    void flip(bool toLeft);

    void SetIsMoving(bool b) { isMoving = b; }
    bool IsMoving() const { return isMoving; }
    void SetCanClick(bool b) { canClick = b; }
    bool CanClick() const { return canClick; }

    /// The standing spot of a room object by its name, or false for an object with none.
    static bool spotOf(const std::string& objectName, engine::Vec2& out);

    static void describe(engine::TypeBuilder<PlayerMovement>& type);

private:
    PlayerAnimation* animation() const;
    /// Steps toward `goal` by at most a frame's walk, landing on it when nearer; z becomes 0.
    void stepToward(engine::Vec2 goal);
    bool standsOn(engine::Vec2 point) const;
};

}  // namespace game
