#pragma once
// A sound player on a scene object: one clip at a time with its volume and loop flag, plus any
// number of overlapping one-shots. Clips are named by their file's stem (see AudioClip.hpp).
// Without a window the source is silent but tells the truth about playing: a clip plays for its
// length in real time, unaffected by the time scale; a looping clip plays until stopped.
// Disabling the source or its object, or removing it, stops everything it plays.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AudioService;

class AudioSource : public Component {
public:
    /// Plays the clip when the source becomes enabled (also again after a deactivation).
    bool playOnAwake = false;

    const std::string& clip() const { return clip_; }
    /// A different clip stops the one that plays.
    void setClip(std::string name);
    float volume() const { return volume_; }
    /// 0..1; also scales the one-shots that are playing. Callers that apply their volumes every
    /// frame cost nothing while those stand still.
    void setVolume(float volume) {
        volume = std::clamp(volume, 0.0f, 1.0f);
        if (volume != volume_ || volume != voicesVolume_) applyVolume(volume);
    }
    bool loop() const { return loop_; }
    void setLoop(bool loop);

    /// Plays the clip from its start, cutting what this source's clip was playing. An empty,
    /// unknown or unreadable clip plays nothing (the last two are reported once).
    void play();
    /// Plays `clipName` once over whatever plays, at volume × `volumeScale`.
    void playOneShot(const std::string& clipName, float volumeScale);
    void playOneShot(const std::string& clipName) { playOneShot(clipName, 1.0f); }
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// True while the clip or a one-shot of this source plays.
    bool isPlaying() const;
    /// Seconds into the clip (0 when it does not play).
    float time() const;

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<AudioSource>& type);

private:
    AudioService& audio() const;
    void applyVolume(float volume);
    void prune() const;

    std::string clip_;
    float volume_ = 1;
    // What `setVolume` last gave the voices: a write to the reflected field changes `volume_`
    // alone, and the next `setVolume` must still reach them.
    float voicesVolume_ = 1;
    bool loop_ = false;
    VoiceId voice_ = 0;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    mutable std::vector<OneShot> oneShots_;
    mutable AudioService* audio_ = nullptr;
};

}  // namespace engine
