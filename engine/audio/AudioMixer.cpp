#include "engine/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Log.hpp"

namespace engine {

namespace {
// Source frames a voice holds between reads: about 20 ms at 44.1 kHz, and enough for a block of
// the device's at any rate a clip may have.
constexpr std::size_t kSourceFrames = 2048;
constexpr int kMostChannels = 8;  // wider streams play their first two
// A new voice's first read, done when it starts: a decoder makes its working memory on its
// first packets, and that must not happen on the mixing thread.
constexpr std::size_t kPrimeFrames = kSourceFrames;
// Clips up to this long are decoded whole: they are the effects, short and played often.
constexpr double kDecodeWholeSeconds = 8;

/// `frames` frames of `channels` floats into stereo frames at `to`.
void toStereo(const float* from, int channels, std::size_t frames, float* to) {
    for (std::size_t i = 0; i < frames; ++i, from += channels, to += 2) {
        to[0] = from[0];
        to[1] = channels > 1 ? from[1] : from[0];
    }
}
}  // namespace

struct AudioMixer::Voice {
    VoiceId id = 0;  // 0: free
    std::unique_ptr<AudioStream> stream;
    std::uint64_t order = 0;
    bool loop = false;
    bool ended = true;
    bool drained = false;  // the stream has given its last frame (and a silent one after it)
    float gain = 0, target = 0;
    double step = 1;  // source frames per output frame
    double pos = 0;   // into `src`, in frames
    std::size_t count = 0;
    std::vector<float> src = std::vector<float>(kSourceFrames * 2);  // stereo frames from the stream
};

AudioMixer::AudioMixer(Log& log, int sampleRate, std::size_t voices)
    : log_(log), rate_(sampleRate), decoded_(kSourceFrames * kMostChannels), primer_(kPrimeFrames * kMostChannels) {
    voices_.reserve(voices);
    for (std::size_t i = 0; i < voices; ++i) voices_.push_back(std::make_unique<Voice>());
}

AudioMixer::~AudioMixer() = default;

std::shared_ptr<const ClipBytes> AudioMixer::bytesOf(const AudioClip& clip) {
    std::string key = clip.file.string();
    if (auto it = bytes_.find(key); it != bytes_.end()) return it->second;
    std::shared_ptr<ClipBytes> read;
    std::ifstream in(clip.file, std::ios::binary);
    if (in) {
        read = std::make_shared<ClipBytes>();
        read->name = clip.name;
        read->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) read.reset();
    }
    if (!read) log_.error("sound: cannot read clip \"" + clip.name + "\" (" + key + ")");
    bytes_.emplace(key, read);
    return read;
}

std::unique_ptr<AudioStream> AudioMixer::streamOf(const AudioClip& clip, std::string& error) {
    auto bytes = bytesOf(clip);
    if (!bytes) {
        error = "cannot read the file";
        return nullptr;
    }
    if (clip.length > kDecodeWholeSeconds) return AudioStream::open(bytes, error);
    std::string key = clip.file.string();
    auto it = samples_.find(key);
    if (it == samples_.end()) {
        auto decoded = AudioStream::decodeWhole(bytes, error);
        if (!decoded) return nullptr;
        it = samples_.emplace(key, std::move(decoded)).first;
    }
    return AudioStream::over(it->second);
}

AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    if (id == 0) return nullptr;
    for (auto& v : voices_)
        if (v->id == id) return v.get();
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId id) const { return const_cast<AudioMixer*>(this)->find(id); }

AudioMixer::Voice* AudioMixer::freeVoice() {
    Voice* ended = nullptr;
    Voice* oldest = nullptr;
    for (auto& v : voices_) {
        if (v->id == 0) return v.get();
        if (v->ended && !ended) ended = v.get();
        if (!v->loop && (!oldest || v->order < oldest->order)) oldest = v.get();
    }
    return ended ? ended : oldest;
}

void AudioMixer::start(VoiceId id, const AudioClip& clip, float volume, bool loop) {
    if (auto it = bytes_.find(clip.file.string()); it != bytes_.end() && !it->second) return;  // known bad
    // The decoder is made here, on the caller's thread: its memory too.
    std::string error;
    std::unique_ptr<AudioStream> stream = streamOf(clip, error);
    if (!stream) {
        if (!bytes_[clip.file.string()]) return;  // unreadable, and said so
        std::string key = clip.file.string();
        bytes_[key] = nullptr;  // reported once: the clip stays silent from now on
        log_.error("sound: cannot decode clip \"" + clip.name + "\" (" + key + "): " + error);
        return;
    }
    const int channels = std::min(stream->channels(), kMostChannels);
    std::size_t primed = stream->channels() <= kMostChannels ? stream->read(primer_.data(), kPrimeFrames) : 0;
    std::unique_ptr<AudioStream> old;
    std::lock_guard lock(mutex_);
    Voice* v = freeVoice();
    if (!v) {
        log_.warning("sound: every voice loops; \"" + clip.name + "\" is not heard");
        return;
    }
    old = std::move(v->stream);  // freed after the lock is let go
    v->id = id;
    v->stream = std::move(stream);
    v->order = ++started_;
    v->loop = loop;
    v->ended = false;
    v->drained = false;
    // Starting at full volume would click when the sound is meant to be quiet: it starts where
    // it is meant to be.
    v->gain = v->target = std::clamp(volume, 0.0f, 1.0f);
    v->step = double(v->stream->sampleRate()) / double(rate_);
    v->pos = 0;
    toStereo(primer_.data(), channels, primed, v->src.data());
    v->count = primed;
}

void AudioMixer::play(VoiceId voice, const AudioClip& clip, float volume, bool loop) {
    start(voice, clip, volume, loop);
}

void AudioMixer::playOneShot(VoiceId voice, const AudioClip& clip, float volume) { start(voice, clip, volume, false); }

void AudioMixer::stop(VoiceId id) {
    std::unique_ptr<AudioStream> old;
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        old = std::move(v->stream);
        v->id = 0;
        v->ended = true;
    }
}

void AudioMixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) v->target = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id); v && !v->ended) v->loop = loop;
}

bool AudioMixer::isAudible(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v && !v->ended;
}

float AudioMixer::volumeOf(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(id);
    return v && !v->ended ? v->target : -1.0f;
}

std::size_t AudioMixer::audibleCount() const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count_if(voices_.begin(), voices_.end(), [](auto& v) { return v->id && !v->ended; }));
}

bool AudioMixer::refill(Voice& v) {
    // Keep the frame under the position (it is interpolated from), drop what lies before it.
    std::size_t keep = std::min(v.count, std::size_t(v.pos));
    if (keep > 0) {
        std::copy(v.src.begin() + std::ptrdiff_t(keep * 2), v.src.begin() + std::ptrdiff_t(v.count * 2), v.src.begin());
        v.count -= keep;
        v.pos -= double(keep);
    }
    if (v.drained) return false;
    const int channels = v.stream->channels();
    const std::size_t room = kSourceFrames - v.count;
    const std::size_t want = std::min(room, decoded_.size() / std::size_t(std::max(1, channels)));
    std::size_t got = v.stream->read(decoded_.data(), want);
    if (got == 0 && v.loop && v.stream->rewind()) got = v.stream->read(decoded_.data(), want);
    if (got == 0) {
        // The end: one silent frame lets the last one fade into it rather than stop short.
        v.src[v.count * 2] = v.src[v.count * 2 + 1] = 0;
        ++v.count;
        v.drained = true;
        return true;
    }
    toStereo(decoded_.data(), channels, got, v.src.data() + v.count * 2);
    v.count += got;
    return true;
}

void AudioMixer::mixVoice(Voice& v, float* out, std::size_t frames) {
    const float from = v.gain, to = v.target;
    for (std::size_t j = 0; j < frames; ++j) {
        while (v.pos + 1 >= double(v.count)) {
            if (!refill(v)) {
                v.ended = true;
                v.gain = to;
                return;
            }
        }
        std::size_t i = std::size_t(v.pos);
        float f = float(v.pos - double(i));
        const float* a = v.src.data() + i * 2;
        // A volume change glides over the block instead of jumping, which would click.
        float g = from + (to - from) * float(j + 1) / float(frames);
        out[j * 2] += g * (a[0] + (a[2] - a[0]) * f);
        out[j * 2 + 1] += g * (a[1] + (a[3] - a[1]) * f);
        v.pos += v.step;
    }
    v.gain = to;
}

void AudioMixer::mix(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v->id != 0 && !v->ended) mixVoice(*v, out, frames);
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = limit(out[i]);
}

// Sound up to the knee passes untouched; above it the peaks are bent smoothly toward full scale
// instead of being cut flat, which would crackle when an explosion lands on the music.
float AudioMixer::limit(float x) {
    constexpr float kKnee = 0.9f, kRoom = 1.0f - kKnee;
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    float bent = kKnee + kRoom * std::tanh((a - kKnee) / kRoom);
    return std::copysign(std::min(bent, 0.9999f), x);
}

}  // namespace engine
