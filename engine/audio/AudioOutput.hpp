#pragma once
// Where sound goes. A backend that can make sound implements this and hands it to the
// AudioService; without one every source behaves the same, only silent.
//
// The service decides what plays and for how long (from the clips' lengths, in real time); the
// output only makes it audible. Voice ids are never reused, and the output must ignore calls
// for a voice that has already finished or that it never started (a clip it could not load).
#include <cstdint>

namespace engine {

struct AudioClip;

using VoiceId = std::uint32_t;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Starts `clip` from its beginning on a new voice. `volume` is 0..1.
    virtual void play(VoiceId voice, const AudioClip& clip, float volume, bool loop) = 0;
    /// A one-shot on a new voice: never loops, and the same clip may overlap itself.
    virtual void playOneShot(VoiceId voice, const AudioClip& clip, float volume) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    /// Turning the loop off lets the current pass finish.
    virtual void setLoop(VoiceId voice, bool loop) = 0;
};

}  // namespace engine
