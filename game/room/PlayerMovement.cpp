/*
 * Walks the player's figure toward the last tap, one frame at a time. update() picks the target
 * from Game's tapped object or click position, turns him, chooses the standing or walking picture
 * and takes one step. moveToWaypoints() goes straight when he and the target share a part of the
 * room and otherwise by the two waypoints, remembering the stage of the crossing in
 * PassedOnWayPoint1 and PassedOnWayPoint2 between frames. Other classes stop and release him
 * through isMoving and isSleeping.
 */
#include "game/room/PlayerMovement.hpp"

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "game/core/Game.hpp"
#include "game/room/PlayerAnimation.hpp"
#include "game/room/SysData.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerMovement)

namespace {
// The room's two halves, split by the furniture in the middle.
constexpr float kRightAreaLeft = -1.7f;
constexpr float kLeftAreaRight = -3.6f;
constexpr float kRoomEdge = 10.0f;
constexpr int kStanding = 2;
constexpr int kWalking = 8;
// A target this far above or below still counts as reached in x for the standing picture.
constexpr float kStandingHeight = 5.0f;
}  // namespace

void PlayerMovement::describe(engine::TypeBuilder<PlayerMovement>& type) {
    using P = PlayerMovement;
    type.field("moveSpeed", &P::moveSpeed)
        .field("game", &P::game)
        .field("sysData", &P::sysData)
        .field("rb2D", &P::rb2D)
        .field("myCol", &P::myCol)
        .field("isSleeping", &P::isSleeping)
        .field("isInteracting", &P::isInteracting)
        .field("isMoving", &P::isMoving)
        .field("canClick", &P::canClick)
        .field("clickedToRight", &P::clickedToRight)
        .field("wayPointNeeded", &P::wayPointNeeded)
        .field("PassedOnWayPoint1", &P::PassedOnWayPoint1)
        .field("PassedOnWayPoint2", &P::PassedOnWayPoint2)
        .field("clickPositionBefore", &P::clickPositionBefore)
        .field("wayPoint1", &P::wayPoint1)
        .field("wayPoint2", &P::wayPoint2)
        .field("facingRight", &P::facingRight)
        .field("scale", &P::scale)
        .readable("IsMoving", &P::IsMoving)
        .readable("CanClick", &P::CanClick)
        .operation("SetIsMoving", &P::SetIsMoving)
        .operation("SetCanClick", &P::SetCanClick)
        .operation("flip", &P::flip)
        .operation("checkFlip", &P::checkFlip);
}

bool PlayerMovement::spotOf(const std::string& name, engine::Vec2& out) {
    // The poster hides the switch: both are worked from the same place.
    if (name == "Img_FallPoster" || name == "Img_Switch") out = {-4.92f, -2.56f};
    else if (name == "Img_Bed") out = {2.8f, -3.65f};
    else if (name == "Img_MesaDeSoldaA") out = {-6.55f, -3.2f};
    else if (name == "Img_PC") out = {1.15f, -2.75f};
    else if (name == "Img_ServerNetwork") out = {-4.0f, -3.2f};
    else return false;
    return true;
}

void PlayerMovement::awake() {
    // He registers with Game only when he had to look it up; a reference already set ends the
    // method here.
    if (game) return;
    game = Game::find(engine());
    if (Game* g = game.get()) g->realWorldPlayer = this;
}

void PlayerMovement::start() {
    sysData = SysData::find(*this);
    rb2D = getComponent<engine::Rigidbody2D>();
}

void PlayerMovement::update() { movementHadlerWithPathfind(); }

PlayerAnimation* PlayerMovement::animation() const {
    if (SysData* s = sysData.get(); s && s->playerAnimation) return s->playerAnimation.get();
    return getComponent<PlayerAnimation>();
}

void PlayerMovement::movementHadlerWithPathfind() {
    Game* hub = game.get();
    if (!hub) return;
    bool inputOff = hub->getClickToMove();
    if (!isMoving || isSleeping || inputOff) {
        // Input frozen by a mission step or an info text: he stands, in bed or not.
        if (inputOff)
            if (PlayerAnimation* a = animation()) a->SetState(kStanding);
        return;
    }
    if (engine::GameObject* tapped = hub->scenarioObjectClicked()) {
        engine::Vec2 spot;
        // A known object replaces the tap point by its spot. Something tagged OutOfArea or
        // InfoArea leaves the old target, so he finishes the walk he had begun.
        if (spotOf(tapped->name(), spot)) clickPositionBefore = spot;
        else if (!tapped->compareTag("OutOfArea") && !tapped->compareTag("InfoArea"))
            clickPositionBefore = hub->clickPosition();
    } else {
        clickPositionBefore = hub->clickPosition();
    }
    checkFlip();
    engine::Vec3 p = transform().position();
    // The exact comparison in x works because stepToward() writes the target itself on landing.
    // The picture is chosen before the step, so the frame in which he lands can still show
    // walking.
    bool arrived = p.x == clickPositionBefore.x && std::fabs(p.y - clickPositionBefore.y) < kStandingHeight;
    if (PlayerAnimation* a = animation()) a->SetState(arrived ? kStanding : kWalking);
    moveToWaypoints();
}

void PlayerMovement::moveToWaypoints() {
    engine::Vec3 here = transform().position();
    const engine::Vec2 P{here.x, here.y}, T = clickPositionBefore, W1 = wayPoint1, W2 = wayPoint2;
    const bool inMiddle = W2.x < P.x && P.x < W1.x;

    if (P.x == T.x && P.y == T.y) {
        wayPointNeeded = false;
        if (!inMiddle) PassedOnWayPoint1 = PassedOnWayPoint2 = false;
    }

    // From x 2.8 to a target at 1.15 both lie right of -1.7, so he walks straight. From 2.8 to
    // -4.92 neither half holds both points and the route below is used.
    const bool rightArea = kRightAreaLeft < T.x && T.x < kRoomEdge && kRightAreaLeft <= P.x && P.x < kRoomEdge;
    const bool leftArea = -kRoomEdge < T.x && T.x < kLeftAreaRight && -kRoomEdge < P.x && P.x <= kLeftAreaRight;
    const bool passage = W2.x <= T.x && T.x <= W1.x && W2.x <= P.x && P.x <= W1.x;
    if (rightArea || leftArea || passage) {
        wayPointNeeded = false;
        PassedOnWayPoint1 = PassedOnWayPoint2 = false;
        stepToward(T);
        return;
    }

    // Take wayPoint1.x -1.7 and wayPoint2.x -3.6, him at 2.8 and the target at -4.92. He walks to
    // wayPoint1 and sets passed1 there, then to wayPoint2 and sets passed2; next frame he is at
    // -3.6, the left-area test holds, the flags clear and he goes straight. The waypoints must
    // reach those areas, wayPoint1.x at least -1.7 and wayPoint2.x at most -3.6, or no branch
    // moves him on.
    wayPointNeeded = true;
    bool& passed1 = PassedOnWayPoint1;
    bool& passed2 = PassedOnWayPoint2;
    // Equal flags mean no crossing is under way: neither waypoint reached, or both.
    if (passed1 == passed2) {
        passed1 = passed2 = false;
        // Starting from the passage: head first for the waypoint on the target's side.
        if (inMiddle) {
            // Treating wayPoint2 as already behind him makes the rightward branch below lead to
            // wayPoint1; the mirror case does the same for the left.
            if (T.x > W1.x) passed2 = true;
            else if (T.x < W2.x) passed1 = true;
        }
    } else if (passed1 && T.x >= W1.x) {
        // Turned back toward the right while going left.
        if (P.x < W2.x) passed1 = false;
        else if (inMiddle) passed1 = false, passed2 = true;
    } else if (passed2 && T.x <= W2.x) {
        // Turned back toward the left while going right.
        if (inMiddle) passed2 = false, passed1 = true;
        else if (P.x > W1.x) passed2 = false;
    }

    if (RightClickPositionOfPlayer()) {
        if (T.x > W2.x && P.x <= W2.x && !passed1 && !passed2) {
            stepToward(W2);
            if (standsOn(W2)) passed2 = true;
        } else if (P.x < W1.x && passed2 && !passed1) {
            if (T.x < W1.x) {
                stepToward(T);
            } else {
                stepToward(W1);
                if (standsOn(W1)) passed1 = true;
            }
        }
    } else {
        if (T.x < W1.x && P.x >= W1.x && !passed1 && !passed2) {
            stepToward(W1);
            if (standsOn(W1)) passed1 = true;
        } else if (P.x > W2.x && passed1 && !passed2) {
            if (T.x <= W2.x) {
                stepToward(W2);
                if (standsOn(W2)) passed2 = true;
            } else {
                stepToward(T);
            }
        }
    }
}

bool PlayerMovement::RightClickPositionOfPlayer() {
    // An equal x counts as right, so a target straight above or below takes the rightward branch.
    clickedToRight = clickPositionBefore.x >= transform().position().x;
    return clickedToRight;
}

void PlayerMovement::checkFlip() {
    float x = transform().position().x;
    // Equal x turns nothing, so he keeps his facing on a purely vertical walk.
    if (x < clickPositionBefore.x) flip(false);
    else if (x > clickPositionBefore.x) flip(true);
}

void PlayerMovement::flip(bool toLeft) {
    scale = transform().localScale();
    // With scale.x 1, flip(false) makes it -1 and sets facingRight; a second flip(false) finds -1
    // and returns, so checkFlip() can call it every frame.
    if (scale.x >= 1 && !toLeft) {
        scale.x = -scale.x;
        facingRight = true;
    } else if (scale.x <= -1 && toLeft) {
        scale.x = -scale.x;
        facingRight = false;
    } else {
        return;
    }
    transform().setLocalScale(scale);
}

void PlayerMovement::stepToward(engine::Vec2 goal) {
    engine::Vec3 p = transform().position();
    float dx = goal.x - p.x, dy = goal.y - p.y, dz = -p.z;
    float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    float reach = moveSpeed * engine().time().deltaTime();
    // At speed 3 and a frame of 0.02 s the reach is 0.06: from 0.05 away he lands on the goal's
    // own coordinates, which the exact comparisons elsewhere rely on. A zero distance ends here
    // too, before the division.
    if (distance <= reach || distance == 0) {
        transform().setPosition(engine::Vec3{goal.x, goal.y, 0});
        return;
    }
    float k = reach / distance;
    transform().setPosition(engine::Vec3{p.x + dx * k, p.y + dy * k, 0});
}

bool PlayerMovement::standsOn(engine::Vec2 point) const {
    engine::Vec3 p = transform().position();
    return p.x == point.x && p.y == point.y && p.z == 0;
}

}  // namespace game
