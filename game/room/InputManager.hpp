#pragma once
// While the room still sleeps (mission 0), the first touch on a phone, or any key or button held
// elsewhere, counts as the player being there (mission 1). The sleep routine moves the missions
// on a second later in any case.
#include "engine/core/Component.hpp"

namespace engine {
class Camera;
}

namespace game {

class SysData;

class InputManager : public engine::Component {
public:
    engine::Ref<SysData> sysData;
    engine::Ref<engine::Camera> cam;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<InputManager>& type);

private:
    bool anythingHeld() const;
};

}  // namespace game
