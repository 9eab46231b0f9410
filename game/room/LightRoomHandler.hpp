#pragma once
// The room's lamps and monitors: the light switch shows the lamps and hides the monitors' dark
// standby pictures.
#include "engine/core/Component.hpp"

namespace game {

class LightRoomHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> light1, light2, light3, light4, light5, light6, light7, light8, light9, light10;
    engine::Ref<engine::GameObject> monitor1, monitor2, monitor3, monitor4, monitor5, monitor6, monitor7;

    void turnOnLights();

    static void describe(engine::TypeBuilder<LightRoomHandler>& type);
};

}  // namespace game
