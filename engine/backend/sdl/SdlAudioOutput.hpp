#pragma once
// Sound on the machine's audio device: the device's thread pulls the engine's mixer. A machine
// without a sound device gets no output, and the game plays silently.
#include <SDL.h>

#include <memory>

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioOutput.hpp"

namespace engine {

class Log;

class SdlAudioOutput : public AudioOutput {
public:
    /// Opens the default sound device. Null (and one line in the log) when there is none.
    static std::unique_ptr<SdlAudioOutput> open(Log& log);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void play(VoiceId voice, const AudioClip& clip, float volume, bool loop) override;
    void playOneShot(VoiceId voice, const AudioClip& clip, float volume) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setLoop(VoiceId voice, bool loop) override;

    /// The voice is audible now.
    bool isAudible(VoiceId voice) const { return mixer_.isAudible(voice); }
    /// The voice's volume, 0..1; -1 when it is not audible.
    float volumeOf(VoiceId voice) const { return mixer_.volumeOf(voice); }
    std::size_t voiceCount() const { return mixer_.capacity(); }
    const AudioMixer& mixer() const { return mixer_; }

private:
    explicit SdlAudioOutput(Log& log);
    static void pull(void* self, Uint8* stream, int length);

    AudioMixer mixer_;
    bool audioInit_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace engine
