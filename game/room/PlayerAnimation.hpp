#pragma once
// Vovodevoru's pictures in the room: one integer "state" of his animation drives them (0 asleep,
// 1 waking, 2 standing, 4 working at an object, 5 taking the chip, 6 going to bed, 7 waking from
// it, 8 walking), and the timed routines of sleeping, waking, going to bed and working at an
// object. The routines are started by the room's missions on their own components.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace game {

class PlayerMovement;
class SysData;

class PlayerAnimation : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> playerSprite;
    engine::Ref<engine::Animator> playerAnimator;
    engine::Ref<SysData> sysData;
    /// The walker on the same object, taken at creation.
    engine::Ref<PlayerMovement> player;
    /// Working copy of the bed's position.
    engine::Vec3 playerPos{};

    /// Where he lies.
    static constexpr engine::Vec3 kBed{2.8f, -3.65f, 0};

    void awake() override;
    void start() override;

    void SetState(int num);
    int GetState() const;
    /// The sorting order of his sprite, which the room's props sort against.
    int GetLayer() const;

    /// Lies in bed; a second later the room's first dialogue is due (mission 12).
    engine::Routine Sleep();
    engine::Routine WakeUp();
    engine::Routine GoToBed();
    /// Works at an object for 1.58 s, then lets it go.
    engine::Routine Interaction();

    static void describe(engine::TypeBuilder<PlayerAnimation>& type);

private:
    void putInBed();
};

}  // namespace game
