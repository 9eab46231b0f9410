#pragma once
// The room's clip list, on the scene object "AudioManager" beside the audio source the room
// plays them through: entry 0 is the alarm that sounds with the red alert; Vizav's voice is the
// clip a room dialogue's end stops.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {
class AudioSource;
class Engine;
}  // namespace engine

namespace game {

class AudioManager : public engine::Component {
public:
    std::vector<std::string> audioClips;

    /// The clip at `index`, or null beyond the list.
    const std::string* clipAt(int index) const;
    /// Plays clip `index` on the object's audio source, from its start (looping or once); an
    /// index beyond the list is reported and plays nothing.
    void playClip(int index) { play(index, false); }
    void playLoopingClip(int index) { play(index, true); }
    /// The audio source the room's clips play through.
    engine::AudioSource* source() const;

    /// The one on the scene object "AudioManager", or null.
    static AudioManager* find(engine::Engine& engine);

    static void describe(engine::TypeBuilder<AudioManager>& type);

private:
    void play(int index, bool loop);
};

}  // namespace game
