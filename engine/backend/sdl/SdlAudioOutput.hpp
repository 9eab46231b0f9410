#pragma once
// Sound through SDL_mixer: every voice of the audio model is a mixer channel playing a clip
// decoded whole (music tracks too, so two of them can cross-fade). A machine without a sound
// device gets no output, and the game plays silently.
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.hpp"

namespace engine {

class Log;

class SdlAudioOutput : public AudioOutput {
public:
    /// Opens the sound device. Null (and one line in the log) when there is none.
    static std::unique_ptr<SdlAudioOutput> open(Log& log);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void play(VoiceId voice, const AudioClip& clip, float volume, bool loop) override;
    void playOneShot(VoiceId voice, const AudioClip& clip, float volume) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setLoop(VoiceId voice, bool loop) override;

    /// Once a frame: restarts voices that were asked to loop after they had started once, and
    /// forgets the ones that have finished.
    void update();

    /// The voice is audible now (its channel is playing it).
    bool isAudible(VoiceId voice) const;
    /// The voice's channel volume, 0..MIX_MAX_VOLUME; -1 when it is not audible.
    int channelVolume(VoiceId voice) const;
    int channelCount() const { return channels_; }

private:
    explicit SdlAudioOutput(Log& log) : log_(log) {}
    struct Voice {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        std::uint64_t startTicks = 0;  // when the current pass run began
        bool loopPlaying = false;      // the channel itself loops
        bool wantsLoop = false;        // looping asked for while it plays once
    };
    Mix_Chunk* chunkFor(const AudioClip& clip);
    void start(VoiceId voice, const AudioClip& clip, float volume, bool loop);
    int freeChannel();
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    double lengthOf(const Mix_Chunk* chunk) const;

    Log& log_;
    bool audioInit_ = false;
    bool opened_ = false;
    int channels_ = 0;
    int frequency_ = 0, outChannels_ = 0;
    Uint16 format_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by file path; null: could not load
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelVoice_;  // which voice each channel plays now
};

}  // namespace engine
