#pragma once
// The sound model: the clips of content/sounds/ and the voices that play them. Audio sources
// talk to it; it keeps every voice's start in real time, so a clip plays for its length whatever
// the time scale (a paused game still hears its sounds end), and it forwards each change to the
// AudioOutput when a backend has set one. Looping voices play until they are stopped.
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioOutput.hpp"
#include "engine/core/Engine.hpp"

namespace engine {

class AudioService : public EngineService {
public:
    /// Lists the clips under content/sounds/; their headers are read on first use.
    explicit AudioService(Engine& engine);

    /// The backend's output, or null for silence. A backend must set null again before it goes
    /// away. Voices started before an output was set stay silent.
    void setOutput(AudioOutput* output) { output_ = output; }
    AudioOutput* output() const { return output_; }

    /// The clip of that name with its header read. Null when there is no such clip or its file
    /// cannot be read; either is reported once in the log, naming the clip.
    const AudioClip* clip(std::string_view name);
    /// Names of every clip found, sorted.
    std::vector<std::string> clipNames() const;

    /// Starts a voice now. Volume is clamped to 0..1. Returns a voice id (never 0).
    VoiceId play(const AudioClip& clip, float volume, bool loop, bool oneShot = false);
    void stop(VoiceId voice);
    void setVolume(VoiceId voice, float volume);
    void setLoop(VoiceId voice, bool loop);
    /// True from the start until the clip's length has passed in real time (or, looping, until
    /// stopped). False for 0 and for unknown or finished voices.
    bool isPlaying(VoiceId voice) const;
    /// Real seconds into the clip (wrapped for a loop); 0 when the voice is not playing.
    double playbackTime(VoiceId voice) const;
    /// Voices that are playing now.
    std::size_t playingCount() const;

    /// Writes the game's sound to a WAV file from now on instead of playing it: every frame
    /// adds its own length of sound (in real time), so the recording of a scripted run is the
    /// same every time. False with `error` when the file cannot be written.
    bool startRecording(const std::filesystem::path& file, std::string& error);
    void stopRecording();
    bool isRecording() const { return recording_ != nullptr; }

    /// Records the frame's sound; forgets the voices that have finished.
    void endOfFrame() override;
    ~AudioService() override;

private:
    struct Entry {
        AudioClip clip;
        enum class State { Unread, Ok, Bad } state = State::Unread;
    };
    struct Voice {
        VoiceId id;
        const AudioClip* clip;
        double start;  // real time
        double end;    // real time at which it stops; infinite while looping
        bool loop;
    };
    const Voice* find(VoiceId id) const;
    Voice* find(VoiceId id);
    double now() const;
    void scan();
    void reportOnce(const std::string& key, const std::string& message);

    struct Recording;

    Engine& engine_;
    AudioOutput* output_ = nullptr;
    std::unique_ptr<Recording> recording_;
    std::map<std::string, Entry, std::less<>> clips_;
    std::vector<std::string> reported_;
    std::vector<Voice> voices_;
    /// No voice ends before this (real time); one stopped early may leave it earlier than needed.
    double firstEnd_ = std::numeric_limits<double>::infinity();
    VoiceId nextId_ = 1;
};

}  // namespace engine
