/*
 * Plays entries of a content-filled clip list, by index, through the audio source on the same
 * object; a bad index or a missing source logs a warning and leaves playback as it was.
 */
#include "game/audio/AudioManager.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(AudioManager)

void AudioManager::describe(engine::TypeBuilder<AudioManager>& type) {
    type.field("audioClips", &AudioManager::audioClips)
        .operation("playClip", &AudioManager::playClip)
        .operation("playLoopingClip", &AudioManager::playLoopingClip);
}

AudioManager* AudioManager::find(engine::Engine& e) {
    engine::GameObject* o = e.find("AudioManager");
    return o ? o->getComponent<AudioManager>() : nullptr;
}

const std::string* AudioManager::clipAt(int index) const {
    // The sign is tested before the cast, since -1 as a size_t would be a huge index.
    if (index < 0 || std::size_t(index) >= audioClips.size()) return nullptr;
    return &audioClips[std::size_t(index)];
}

engine::AudioSource* AudioManager::source() const { return getComponent<engine::AudioSource>(); }

void AudioManager::play(int index, bool loop) {
    const std::string* clip = clipAt(index);
    if (!clip) {
        engine().log().warning("AudioManager: no clip " + std::to_string(index) + " in audioClips (it has " +
                               std::to_string(audioClips.size()) + ")");
        return;
    }
    engine::AudioSource* s = source();
    if (!s) {
        engine().log().warning("AudioManager: no audio source on \"" + gameObject().name() + "\"");
        return;
    }
    s->setClip(*clip);
    // Set on each call, so a one-shot clip does not inherit looping from the clip before it. Clip
    // and loop are both in place before play().
    s->setLoop(loop);
    s->play();
}

}  // namespace game
