#pragma once
// The finale's runner controls on the player. While `foreverRunSystem` is on, the player runs
// by itself and tap walking is off.
#include "engine/core/Component.hpp"

namespace game {

class ForeverRunController : public engine::Component {
public:
    bool foreverRunSystem = false;

    /// After the teleport out of the finale every sound of the player is silent, until a scene
    /// loads again.
    void StopVolumeAfterTeleport();

    static void describe(engine::TypeBuilder<ForeverRunController>& type);
};

}  // namespace game
