/*
 * Plays the game's voices through SDL. open() starts the audio subsystem and a device, whose
 * thread then calls pull() to have the mixer fill one block after another, while play(), stop()
 * and the setters act on that same mixer from the caller's side. The mixer is thus shared from the
 * moment the device is unpaused until the destructor closes it.
 */
#include "engine/backend/sdl/SdlAudioOutput.hpp"

#include <string>

#include "engine/core/Log.hpp"

namespace engine {

namespace {
// About 23 ms a block at 44.1 kHz: short enough that a sound starts with its tap.
constexpr Uint16 kBlockFrames = 1024;
}  // namespace

SdlAudioOutput::SdlAudioOutput(Log& log) : mixer_(log) {}

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(Log& log) {
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput(log));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    // Set before the device is tried, so that dropping `out` on a failure below still gives the
    // subsystem back.
    out->audioInit_ = true;
    SDL_AudioSpec want{};
    want.freq = out->mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = &SdlAudioOutput::pull;
    // SDL keeps this raw pointer, so the object must outlive the device; handing over the
    // unique_ptr does not move it.
    want.userdata = out.get();
    // SDL converts to whatever the device takes, so the mixer always makes the same kind.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (out->device_ == 0) {
        log.warning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::pull(void* self, Uint8* stream, int length) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // `length` counts bytes, and a stereo float frame takes 8: 8192 bytes are 1024 frames.
    out->mixer_.mix(reinterpret_cast<float*>(stream), std::size_t(length) / (2 * sizeof(float)));
}

void SdlAudioOutput::play(VoiceId voice, const AudioClip& clip, float volume, bool loop) {
    mixer_.play(voice, clip, volume, loop);
}

void SdlAudioOutput::playOneShot(VoiceId voice, const AudioClip& clip, float volume) {
    mixer_.playOneShot(voice, clip, volume);
}

void SdlAudioOutput::stop(VoiceId voice) { mixer_.stop(voice); }
void SdlAudioOutput::setVolume(VoiceId voice, float volume) { mixer_.setVolume(voice, volume); }
void SdlAudioOutput::setLoop(VoiceId voice, bool loop) { mixer_.setLoop(voice, loop); }

}  // namespace engine
