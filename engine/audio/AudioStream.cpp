/*
 * Turns a clip's bytes into interleaved float samples, whatever the format. The first bytes of the
 * data choose a WAV, Vorbis or Opus reader, which fixes the channels and the rate when it opens.
 * Each read then goes on from where the last one stopped, and a count below the one asked for
 * means there is no more to come; a rewind goes back to the start. Every reader shares ownership
 * of its data, because it reads from that memory for as long as it lives. A clip decoded whole
 * goes through the same reads once, and its samples can then be streamed without a decoder.
 */
#include "engine/audio/AudioStream.hpp"

#include <opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Putting the value together byte by byte makes it independent of the machine's byte order and of
// the pointer's alignment.
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// --- WAV: the samples are in the bytes already; reading converts them. ---

class WavStream : public AudioStream {
public:
    // Walks the chunks that follow the 12-byte header, taking "fmt " and "data" in either order
    // and stepping over the rest. The checks at the end leave a nonzero frame size, by which
    // read() divides.
    bool open(std::shared_ptr<const ClipBytes> clip, std::string& error) {
        clip_ = std::move(clip);
        const auto& b = clip_->bytes;
        if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
            error = "not a WAV file";
            return false;
        }
        bool haveFmt = false, haveData = false;
        std::size_t at = 12;
        while (at + 8 <= b.size()) {
            const unsigned char* head = b.data() + at;
            std::size_t size = le32(head + 4), body = at + 8;
            // A "fmt " chunk counts only if its 16 basic bytes are claimed by its size and are
            // really in the file.
            if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16 && body + 16 <= b.size()) {
                const unsigned char* f = b.data() + body;
                format_ = le16(f);
                channels_ = le16(f + 2);
                sampleRate_ = int(le32(f + 4));
                bits_ = le16(f + 14);
                // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its GUID.
                if (format_ == 0xFFFE && size >= 26 && body + 26 <= b.size()) format_ = le16(f + 24);
                haveFmt = true;
            } else if (std::memcmp(head, "data", 4) == 0) {
                begin_ = body;
                end_ = std::min(b.size(), body + size);  // a streamed recording leaves the size at its maximum
                haveData = true;
            }
            // A size beyond the file leaves no next chunk to find. The test comes after the "data"
            // branch, so sound with such a size has been taken by then.
            if (size > b.size()) break;
            // Chunks start at even offsets: a body of 5 bytes at 20 is followed by one pad byte,
            // and the next chunk is at 26.
            at = body + size + (size & 1);
        }
        if (!haveFmt || !haveData) {
            error = haveFmt ? "no \"data\" chunk" : "no \"fmt \" chunk";
            return false;
        }
        // Format 1 is integer PCM and 3 is floating point. These are the widths that read()
        // converts.
        bool pcm = format_ == 1 && (bits_ == 8 || bits_ == 16 || bits_ == 24 || bits_ == 32);
        bool fl = format_ == 3 && bits_ == 32;
        if (!pcm && !fl) {
            error = "compressed WAV data (format " + std::to_string(format_) + ", " + std::to_string(bits_) +
                    " bits) cannot be played; use PCM or Ogg Vorbis";
            return false;
        }
        if (channels_ <= 0 || sampleRate_ <= 0) {
            error = "the \"fmt \" chunk gives no channels or sample rate";
            return false;
        }
        // 16-bit stereo gives 4 bytes a frame.
        frameBytes_ = std::size_t(channels_) * (bits_ / 8);
        pos_ = begin_;
        return true;
    }

    // Hands out whole frames only: the division drops an incomplete one at the end of the data. At
    // the end it returns 0.
    std::size_t read(float* out, std::size_t frames) override {
        const unsigned char* data = clip_->bytes.data();
        std::size_t available = (end_ - pos_) / frameBytes_;
        std::size_t n = std::min(frames, available);
        const std::size_t count = n * std::size_t(channels_);
        const unsigned char* p = data + pos_;
        const int bytes = bits_ / 8;
        for (std::size_t i = 0; i < count; ++i, p += bytes) {
            float v;
            if (format_ == 3) {
                // Copying the bits gives the float without reading through a misaligned or wrongly
                // typed pointer.
                std::uint32_t u = le32(p);
                std::memcpy(&v, &u, 4);
            } else if (bits_ == 8) {
                // 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 about
                // 0.99.
                v = (float(p[0]) - 128.0f) / 128.0f;
            } else if (bits_ == 16) {
                v = float(std::int16_t(le16(p))) / 32768.0f;
            } else if (bits_ == 24) {
                // The three bytes go to the top of the word so that the sign lands in its highest
                // bit, and the shift back carries it down: FF FF FF becomes FFFFFF00, then -1.
                std::int32_t s = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24);
                v = float(s >> 8) / 8388608.0f;
            } else {
                v = float(std::int32_t(le32(p))) / 2147483648.0f;
            }
            out[i] = v;
        }
        pos_ += n * frameBytes_;
        return n;
    }

    bool rewind() override {
        pos_ = begin_;
        return true;
    }

private:
    std::shared_ptr<const ClipBytes> clip_;
    int format_ = 0, bits_ = 0;
    std::size_t begin_ = 0, end_ = 0, pos_ = 0, frameBytes_ = 1;
};

// --- Ogg Vorbis, read from the bytes in memory. ---

struct MemoryFile {
    // Not owned: the stream's clip_ keeps these bytes alive.
    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
};

// Works like fread: it copies what is left, up to the amount asked for, and returns the number of
// whole items, 0 at the end. The subtraction relies on `pos` never passing `size`, which memSeek
// ensures.
std::size_t memRead(void* out, std::size_t size, std::size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    std::size_t want = size * count, left = f->size - f->pos, n = std::min(want, left);
    std::memcpy(out, f->data + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}

// A target outside the data fails and leaves the position alone. The end itself is allowed, as the
// decoder seeks there to find the length.
int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(f->pos) : ogg_int64_t(f->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(f->size)) return -1;
    f->pos = std::size_t(to);
    return 0;
}

long memTell(void* source) { return long(static_cast<MemoryFile*>(source)->pos); }

class VorbisStream : public AudioStream {
public:
    ~VorbisStream() override {
        // Only a file that was opened may be cleared. That includes one whose format open() then
        // refused, since open_ is set before that check.
        if (open_) ov_clear(&file_);
    }

    bool open(std::shared_ptr<const ClipBytes> clip, std::string& error) {
        clip_ = std::move(clip);
        memory_ = {clip_->bytes.data(), clip_->bytes.size()};
        // There is no close callback, because the memory belongs to clip_. The decoder keeps the
        // address of memory_, so this object must not move once it is open; openAs makes it on the
        // heap.
        ov_callbacks calls{memRead, memSeek, nullptr, memTell};
        if (int r = ov_open_callbacks(&memory_, &file_, nullptr, 0, calls); r != 0) {
            error = "not a Vorbis stream the decoder accepts (error " + std::to_string(r) + ")";
            return false;
        }
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels <= 0 || info->rate <= 0) {
            error = "the Vorbis stream gives no channels or sample rate";
            return false;
        }
        channels_ = info->channels;
        sampleRate_ = int(info->rate);
        return true;
    }

    // The decoder may return fewer frames than asked for at any call, so this loops until the
    // request is filled or the stream ends or fails.
    std::size_t read(float* out, std::size_t frames) override {
        std::size_t done = 0;
        while (done < frames) {
            float** planes = nullptr;
            int section = 0;
            long got = ov_read_float(&file_, &planes, int(std::min<std::size_t>(frames - done, 4096)), &section);
            if (got == OV_HOLE) continue;  // a gap in the data: the decoder goes on after it
            if (got <= 0) break;
            // A chained file may change its layout; the first link's is what the mixer knows.
            int have = std::min(channels_, ov_info(&file_, section)->channels);
            // The decoder gives one array per channel; this interleaves them. If a later link has
            // fewer channels, its last one fills the rest: a mono link in a stereo stream goes to
            // both sides. Extra channels are dropped.
            for (long i = 0; i < got; ++i) {
                float* frame = out + (done + std::size_t(i)) * std::size_t(channels_);
                for (int c = 0; c < channels_; ++c) frame[c] = planes[c < have ? c : have - 1][i];
            }
            done += std::size_t(got);
        }
        return done;
    }

    bool rewind() override { return ov_pcm_seek(&file_, 0) == 0; }

private:
    std::shared_ptr<const ClipBytes> clip_;
    MemoryFile memory_{nullptr, 0};
    OggVorbis_File file_{};
    bool open_ = false;
};

// --- Ogg Opus, which always decodes at 48 kHz. ---

class OpusStream : public AudioStream {
public:
    ~OpusStream() override {
        if (file_) op_free(file_);
    }

    // The decoder reads straight from the clip's bytes without copying them, so clip_ must live
    // until op_free, which the destructor calls before the members go.
    bool open(std::shared_ptr<const ClipBytes> clip, std::string& error) {
        clip_ = std::move(clip);
        int r = 0;
        file_ = op_open_memory(clip_->bytes.data(), clip_->bytes.size(), &r);
        if (!file_) {
            error = "not an Opus stream the decoder accepts (error " + std::to_string(r) + ")";
            return false;
        }
        // Anything wider than stereo is announced as 2 channels, to match the downmix in read().
        channels_ = std::clamp(op_channel_count(file_, -1), 1, 2);
        sampleRate_ = 48000;
        return true;
    }

    std::size_t read(float* out, std::size_t frames) override {
        std::size_t done = 0;
        while (done < frames) {
            // The decoder takes the buffer's size in floats but returns frames, hence the factor
            // of 2 on the way in only.
            int got = channels_ == 2 ? op_read_float_stereo(file_, out + done * 2, int((frames - done) * 2))
                                     : readMono(out + done, int(frames - done));
            if (got == OP_HOLE) continue;
            if (got <= 0) break;
            done += std::size_t(got);
        }
        return done;
    }

    bool rewind() override { return op_pcm_seek(file_, 0) == 0; }

private:
    // Only a mono stream gets here: anything wider is folded to stereo by the decoder.
    int readMono(float* out, int frames) { return op_read_float(file_, out, frames, nullptr); }

    std::shared_ptr<const ClipBytes> clip_;
    OggOpusFile* file_ = nullptr;
};

// --- Samples decoded before. ---

class SamplesStream : public AudioStream {
public:
    // Streams of the same clip share the samples, and each has its own position, so a clip can
    // overlap itself. The channel count must not be 0; over() checks that.
    explicit SamplesStream(std::shared_ptr<const ClipSamples> samples) : samples_(std::move(samples)) {
        channels_ = samples_->channels;
        sampleRate_ = samples_->sampleRate;
    }

    std::size_t read(float* out, std::size_t frames) override {
        const std::size_t total = samples_->samples.size() / std::size_t(channels_);
        std::size_t n = std::min(frames, total - pos_);
        const float* from = samples_->samples.data() + pos_ * std::size_t(channels_);
        std::copy(from, from + n * std::size_t(channels_), out);
        pos_ += n;
        return n;
    }

    bool rewind() override {
        pos_ = 0;
        return true;
    }

private:
    std::shared_ptr<const ClipSamples> samples_;
    std::size_t pos_ = 0;
};

// Gives null, with the reader's message in `error`, when the data is refused; the partly opened
// reader is destroyed.
template <class S>
std::unique_ptr<AudioStream> openAs(std::shared_ptr<const ClipBytes> clip, std::string& error) {
    auto s = std::make_unique<S>();
    if (!s->open(std::move(clip), error)) return nullptr;
    return s;
}

}  // namespace

std::unique_ptr<AudioStream> AudioStream::over(std::shared_ptr<const ClipSamples> samples) {
    if (!samples || samples->channels <= 0) return nullptr;
    return std::make_unique<SamplesStream>(std::move(samples));
}

// Decodes by chunks until a read comes back short, so the length need not be known. 10000 frames
// take reads of 4096, 4096 and 1808; exactly 8192 take a third read that returns 0.
std::shared_ptr<const ClipSamples> AudioStream::decodeWhole(std::shared_ptr<const ClipBytes> clip, std::string& error) {
    std::unique_ptr<AudioStream> stream = open(std::move(clip), error);
    if (!stream) return nullptr;
    auto out = std::make_shared<ClipSamples>();
    out->channels = stream->channels();
    out->sampleRate = stream->sampleRate();
    constexpr std::size_t kChunk = 4096;
    std::size_t frames = 0;
    for (;;) {
        // Growing may move the samples, so the write position is worked out anew in each round.
        out->samples.resize((frames + kChunk) * std::size_t(out->channels));
        std::size_t got = stream->read(out->samples.data() + frames * std::size_t(out->channels), kChunk);
        frames += got;
        if (got < kChunk) break;
    }
    out->samples.resize(frames * std::size_t(out->channels));
    // Gives back the spare room left by growing, as the samples may be kept for long.
    out->samples.shrink_to_fit();
    return out;
}

// Goes by the content, not the file's extension. `b` refers into the clip, so the clip is moved
// only as the last step of each branch.
std::unique_ptr<AudioStream> AudioStream::open(std::shared_ptr<const ClipBytes> clip, std::string& error) {
    if (!clip) {
        error = "no sound data";
        return nullptr;
    }
    const auto& b = clip->bytes;
    if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0) return openAs<WavStream>(std::move(clip), error);
    if (b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0) {
        // The first page's packet tells the codec.
        std::size_t segments = b.size() > 26 ? b[26] : 0;
        // An Ogg page header is 27 bytes, the last being the number of segments, followed by one
        // byte for each segment. With one segment the packet starts at 28.
        std::size_t packet = 27 + segments;
        if (packet + 8 <= b.size() && std::memcmp(b.data() + packet, "OpusHead", 8) == 0)
            return openAs<OpusStream>(std::move(clip), error);
        // Any other Ogg stream is tried as Vorbis, and the decoder's refusal becomes the error.
        return openAs<VorbisStream>(std::move(clip), error);
    }
    error = "neither a WAV nor an Ogg file";
    return nullptr;
}

}  // namespace engine
