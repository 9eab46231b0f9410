#pragma once
// Our own mixer: every voice of the audio model as a stream of its clip, resampled and mixed
// into stereo floats at one rate. A sound device pulls it from its own thread (the SDL backend),
// or a recording pulls exactly the frame's length of sound every frame (AudioService), so a
// recording of a scripted run is the same every time.
//
// Calls come from the main thread and mixing from any one other thread; each takes the mixer's
// lock. Mixing never allocates: the voices and their buffers are made with the mixer, a short
// clip (a sound effect) is decoded whole on its first play, and a long one (music) starts its
// decoder, and decodes its first part, when its voice starts; the audio thread only decodes on
// and adds.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/AudioStream.hpp"

namespace engine {

class Log;

class AudioMixer : public AudioOutput {
public:
    static constexpr int kDefaultRate = 44100;
    static constexpr std::size_t kDefaultVoices = 64;

    explicit AudioMixer(Log& log, int sampleRate = kDefaultRate, std::size_t voices = kDefaultVoices);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    void play(VoiceId voice, const AudioClip& clip, float volume, bool loop) override;
    void playOneShot(VoiceId voice, const AudioClip& clip, float volume) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    void setLoop(VoiceId voice, bool loop) override;

    /// Writes the next `frames` frames of sound into `out`, left and right interleaved, -1..1.
    void mix(float* out, std::size_t frames);
    /// One sample of the sum as the output gets it: unchanged up to 0.9, above that bent to
    /// stay below full scale.
    static float limit(float sample);

    int sampleRate() const { return rate_; }
    std::size_t capacity() const { return voices_.size(); }
    /// The voice still sounds (it has not run out, been stopped or been pushed out).
    bool isAudible(VoiceId voice) const;
    /// The volume the voice is heading for; -1 when it is not audible.
    float volumeOf(VoiceId voice) const;
    std::size_t audibleCount() const;

private:
    struct Voice;
    std::shared_ptr<const ClipBytes> bytesOf(const AudioClip& clip);
    /// A stream of the clip: its samples for a short clip (decoded on its first play), its
    /// decoder over the bytes for a long one.
    std::unique_ptr<AudioStream> streamOf(const AudioClip& clip, std::string& error);
    void start(VoiceId voice, const AudioClip& clip, float volume, bool loop);
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    /// A free voice: an unused one, else one that has ended, else the oldest voice that plays
    /// once. Null when every voice loops.
    Voice* freeVoice();
    bool refill(Voice& v);
    void mixVoice(Voice& v, float* out, std::size_t frames);

    Log& log_;
    const int rate_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<float> decoded_;  // one read of any voice, in its own channels (the mixing thread's)
    std::vector<float> primer_;   // a new voice's first read (the calling thread's)
    std::unordered_map<std::string, std::shared_ptr<const ClipBytes>> bytes_;  // by file; null: unreadable
    std::unordered_map<std::string, std::shared_ptr<const ClipSamples>> samples_;  // short clips, by file
    std::uint64_t started_ = 0;
};

}  // namespace engine
