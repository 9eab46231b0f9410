#include "engine/backend/sdl/SdlAudioOutput.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;  // beyond this a new sound takes the place of none

int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(Log& log) {
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput(log));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warning(std::string("sound: no audio device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    out->audioInit_ = true;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log.warning(std::string("sound: no audio device (") + Mix_GetError() + "); playing silently");
        return nullptr;
    }
    out->opened_ = true;
    int channels = 0;
    Mix_QuerySpec(&out->frequency_, &out->format_, &channels);
    out->outChannels_ = channels;
    out->channels_ = Mix_AllocateChannels(kFirstChannels);
    out->channelVoice_.assign(std::size_t(out->channels_), 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (opened_) {
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::chunkFor(const AudioClip& clip) {
    std::string key = clip.file.string();
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second;
    // The file is closed here rather than by the mixer, which forgets to when it cannot tell
    // the format.
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(key.c_str(), "rb")) {
        chunk = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!chunk) log_.error("sound: cannot decode clip \"" + clip.name + "\" (" + key + "): " + Mix_GetError());
    chunks_.emplace(key, chunk);
    return chunk;
}

double SdlAudioOutput::lengthOf(const Mix_Chunk* chunk) const {
    int bytesPerFrame = (SDL_AUDIO_BITSIZE(format_) / 8) * std::max(1, outChannels_);
    if (frequency_ <= 0 || bytesPerFrame <= 0) return 0;
    return double(chunk->alen) / double(bytesPerFrame) / double(frequency_);
}

int SdlAudioOutput::freeChannel() {
    for (int round = 0; round < 2; ++round) {
        for (int c = 0; c < channels_; ++c) {
            if (Mix_Playing(c)) continue;
            // A finished voice waiting to go on as a loop keeps its channel.
            VoiceId owner = channelVoice_[std::size_t(c)];
            if (auto it = voices_.find(owner); owner != 0 && it != voices_.end() && it->second.wantsLoop) continue;
            return c;
        }
        if (channels_ >= kMostChannels) break;
        // Every channel busy: many sounds at once is normal here, so make room.
        channels_ = Mix_AllocateChannels(std::min(kMostChannels, channels_ * 2));
        channelVoice_.resize(std::size_t(channels_), 0);
    }
    return -1;
}

void SdlAudioOutput::start(VoiceId voice, const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    int channel = freeChannel();
    if (channel < 0) {
        log_.warning("sound: every channel is busy; \"" + clip.name + "\" is not heard");
        return;
    }
    // The volume is set before the channel starts, so the first moment is not too loud.
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log_.warning("sound: cannot play \"" + clip.name + "\": " + Mix_GetError());
        return;
    }
    if (VoiceId old = channelVoice_[std::size_t(channel)]; old != 0) voices_.erase(old);
    channelVoice_[std::size_t(channel)] = voice;
    Voice v;
    v.channel = channel;
    v.chunk = chunk;
    v.startTicks = SDL_GetTicks64();
    v.loopPlaying = loop;
    voices_[voice] = v;
}

void SdlAudioOutput::play(VoiceId voice, const AudioClip& clip, float volume, bool loop) {
    start(voice, clip, volume, loop);
}

void SdlAudioOutput::playOneShot(VoiceId voice, const AudioClip& clip, float volume) {
    start(voice, clip, volume, false);
}

SdlAudioOutput::Voice* SdlAudioOutput::find(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return nullptr;
    Voice& v = it->second;
    // The channel may have finished this voice and taken another since.
    if (v.channel < 0 || channelVoice_[std::size_t(v.channel)] != voice) return nullptr;
    return &v;
}

const SdlAudioOutput::Voice* SdlAudioOutput::find(VoiceId voice) const {
    return const_cast<SdlAudioOutput*>(this)->find(voice);
}

void SdlAudioOutput::stop(VoiceId voice) {
    if (Voice* v = find(voice)) {
        Mix_HaltChannel(v->channel);
        channelVoice_[std::size_t(v->channel)] = 0;
    }
    voices_.erase(voice);
}

void SdlAudioOutput::setVolume(VoiceId voice, float volume) {
    if (Voice* v = find(voice)) Mix_Volume(v->channel, mixVolume(volume));
}

void SdlAudioOutput::setLoop(VoiceId voice, bool loop) {
    Voice* v = find(voice);
    if (!v) return;
    if (loop) {
        v->wantsLoop = !v->loopPlaying;
        if (v->loopPlaying) Mix_ExpireChannel(v->channel, -1);  // undo an earlier "finish this pass"
        return;
    }
    v->wantsLoop = false;
    if (!v->loopPlaying) return;
    // The channel loops by itself; let it end where the current pass ends.
    double length = lengthOf(v->chunk);
    if (length <= 0) return;
    double elapsed = double(SDL_GetTicks64() - v->startTicks) / 1000.0;
    double rest = length - std::fmod(elapsed, length);
    Mix_ExpireChannel(v->channel, std::max(1, int(std::lround(rest * 1000.0))));
}

void SdlAudioOutput::update() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        VoiceId id = it->first;
        Voice& v = it->second;
        bool mine = v.channel >= 0 && channelVoice_[std::size_t(v.channel)] == id;
        bool playing = mine && Mix_Playing(v.channel);
        if (playing) {
            ++it;
            continue;
        }
        if (mine && v.wantsLoop) {
            // Looping was asked for while it played once: it goes on from the start, as a loop.
            int volume = Mix_Volume(v.channel, -1);
            if (Mix_PlayChannel(v.channel, v.chunk, -1) >= 0) {
                v.loopPlaying = true;
                v.wantsLoop = false;
                v.startTicks = SDL_GetTicks64();
                Mix_Volume(v.channel, volume);
                ++it;
                continue;
            }
        }
        if (mine) channelVoice_[std::size_t(v.channel)] = 0;
        it = voices_.erase(it);
    }
}

bool SdlAudioOutput::isAudible(VoiceId voice) const {
    const Voice* v = find(voice);
    return v && Mix_Playing(v->channel);
}

int SdlAudioOutput::channelVolume(VoiceId voice) const {
    if (!isAudible(voice)) return -1;
    return Mix_Volume(find(voice)->channel, -1);
}

}  // namespace engine
