/*
 * Turns the calls on a scene object into voices of the AudioService, which it holds by id: one for
 * the source's clip, 0 when there is none, and a list for the overlapping one-shots. The service
 * ends voices by the clock without telling the source, so an id can outlast its sound. Questions
 * about playing therefore go to the service, and ended one-shots are pruned when the list is next
 * used. Disabling the component stops them all.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>

#include "engine/audio/AudioService.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource)

void AudioSource::describe(TypeBuilder<AudioSource>& type) {
    type.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("loop", &AudioSource::loop_)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .readable("isPlaying", &AudioSource::isPlaying)
        .readable("time", &AudioSource::time)
        .operation("play", &AudioSource::play)
        .operation("stop", &AudioSource::stop)
        .operation("playOneShot", static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::playOneShot))
        .operation("setClip", &AudioSource::setClip)
        .operation("setVolume", &AudioSource::setVolume)
        .operation("setLoop", &AudioSource::setLoop);
}

// Looked up once: the service lives as long as the engine, and outlives every object.
AudioService& AudioSource::audio() const {
    if (!audio_) audio_ = &engine().service<AudioService>();
    return *audio_;
}

// Only stops the old clip; the new one sounds at the next play().
void AudioSource::setClip(std::string name) {
    if (name == clip_) return;
    if (voice_) {
        audio().stop(voice_);
        voice_ = 0;
    }
    clip_ = std::move(name);
}

// Both fields are set even with no voice to tell, so the next equal setVolume does nothing.
void AudioSource::applyVolume(float volume) {
    volume_ = voicesVolume_ = volume;
    if (!voice_ && oneShots_.empty()) return;
    AudioService& a = audio();
    if (voice_) a.setVolume(voice_, volume_);
    for (auto& s : oneShots_) a.setVolume(s.voice, volume_ * s.scale);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (voice_) audio().setLoop(voice_, loop);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;  // a disabled source plays nothing
    AudioService& a = audio();
    if (voice_) {
        a.stop(voice_);
        voice_ = 0;
    }
    if (clip_.empty()) return;
    if (const AudioClip* c = a.clip(clip_)) voice_ = a.play(*c, volume_, loop_);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!isActiveAndEnabled() || clipName.empty()) return;
    AudioService& a = audio();
    const AudioClip* c = a.clip(clipName);
    if (!c) return;
    // Dropping ended one-shots before each new one keeps the list from growing without end.
    prune();
    // The scale is kept without an upper limit, and the service clamps the product: volume 0.5
    // with scale 3 plays at 1, and lowering the volume to 0.2 gives 0.6.
    float scale = std::max(0.0f, volumeScale);
    oneShots_.push_back({a.play(*c, volume_ * scale, false, true), scale});
}

void AudioSource::stop() {
    if (!voice_ && oneShots_.empty()) return;
    AudioService& a = audio();
    if (voice_) a.stop(voice_);
    voice_ = 0;
    for (auto& s : oneShots_) a.stop(s.voice);
    oneShots_.clear();
}

// Const because isPlaying() calls it; the list is mutable for this.
void AudioSource::prune() const {
    if (oneShots_.empty()) return;
    AudioService& a = audio();
    std::erase_if(oneShots_, [&](const OneShot& s) { return !a.isPlaying(s.voice); });
}

bool AudioSource::isPlaying() const {
    if (!voice_ && oneShots_.empty()) return false;
    AudioService& a = audio();
    if (voice_ && a.isPlaying(voice_)) return true;
    prune();
    return !oneShots_.empty();
}

float AudioSource::time() const { return voice_ ? float(audio().playbackTime(voice_)) : 0.0f; }

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
