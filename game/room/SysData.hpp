#pragma once
// The room's registry, on the scene object "SysData": the walker, its animation, the mission
// keeper and the room's sound, gathered once in the level content so that every room component
// reaches them by one lookup.
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
class AudioSource;
}

namespace game {

class InputController;
class PlayerMovement;
class PlayerAnimation;
class StageManager;
class AudioManager;
class FadeInOut;

class SysData : public engine::Component {
public:
    /// Vovodevoru's scene object (it carries PlayerMovement and PlayerAnimation).
    engine::Ref<engine::GameObject> player;
    /// The scene's tap interpreter; the room logic reaches it through the hub instead.
    engine::Ref<InputController> input;
    engine::Ref<PlayerMovement> playerMovement;
    engine::Ref<PlayerAnimation> playerAnimation;
    engine::Ref<StageManager> stageManager;
    /// The source the missions play the room's clips through (the one on "AudioManager", so that
    /// the end of a dialogue can stop Vizav's voice on it).
    engine::Ref<engine::AudioSource> audioSource;
    /// Holds the room's clip list.
    engine::Ref<AudioManager> audioManager;
    engine::Ref<FadeInOut> fxFadeInOut;

    /// The walker starts frozen: the sleep and the first dialogue come before any walk.
    void awake() override;

    /// The room's mission prompts, by number.
    std::string GetText(int textId) const;

    /// The clip at `index` of the room's list, or empty (reported) when the list has none there.
    std::string clip(int index) const;

    /// The registry of the engine's scene, looked up by the name "SysData". A missing one is
    /// written to the log naming `asker`, which then goes on without it.
    static SysData* find(const engine::Component& asker);

    static void describe(engine::TypeBuilder<SysData>& type);
};

}  // namespace game
