#pragma once
// A clip's sound, decoded a little at a time: the mixer pulls a few milliseconds of every voice
// as it mixes, so a minute of music costs its file's bytes in memory, not its samples, and
// starting a track does not wait for it to be decoded. Over a clip's bytes held in memory (see
// ClipBytes); PCM WAV (8, 16, 24 or 32 bits, or float), Ogg Vorbis and Ogg Opus.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip;

/// The bytes of a clip's file, read once and shared by every voice that plays it.
struct ClipBytes {
    std::string name;
    std::vector<unsigned char> bytes;
};

/// A short clip decoded whole, shared by every voice that plays it: a sound effect starts and
/// plays with no decoder at all.
struct ClipSamples {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved
};

class AudioStream {
public:
    virtual ~AudioStream() = default;
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    /// Up to `frames` frames into `out` (channels() floats a frame, -1..1); fewer only at the
    /// end of the sound, 0 once it is over. Never allocates once the first call has been made.
    virtual std::size_t read(float* out, std::size_t frames) = 0;
    /// Back to the first frame, for the next pass of a loop. False when that cannot be done.
    virtual bool rewind() = 0;

    /// A stream over `clip` (its format read from the bytes). Null with `error` saying why.
    static std::unique_ptr<AudioStream> open(std::shared_ptr<const ClipBytes> clip, std::string& error);
    /// A stream over samples decoded before.
    static std::unique_ptr<AudioStream> over(std::shared_ptr<const ClipSamples> samples);
    /// Every sample of `clip`. Null with `error` saying why.
    static std::shared_ptr<const ClipSamples> decodeWhole(std::shared_ptr<const ClipBytes> clip, std::string& error);

protected:
    int channels_ = 0;
    int sampleRate_ = 0;
};

}  // namespace engine
