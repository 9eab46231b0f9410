#pragma once
// Ties the settings panel's two sliders to the hub's music and effects volumes.
#include "engine/core/Component.hpp"

namespace engine {
class Slider;
}

namespace game {

class Game;

class VolumeHandler : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<engine::Slider> MusicSlider;
    engine::Ref<engine::Slider> EffectsSlider;

    void awake() override;
    void start() override;
    void loadVolumeFromStartOfGame();
    void updateMusicVolume();
    void updateEffectsVolume();

    static void describe(engine::TypeBuilder<VolumeHandler>& type);
};

}  // namespace game
