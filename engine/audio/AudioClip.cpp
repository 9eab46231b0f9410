/*
 * Works out a sound file's format, channel count, sample rate and length from a few small reads,
 * without decoding audio. AudioClip::readHeader opens a Reader, looks at the first twelve bytes
 * and hands the same Reader to the WAV or the Ogg path. The WAV path walks the chunk list from the
 * front; the Ogg path reads the first page for the stream's parameters, then searches the file's
 * tail backwards for its final position. Both write into the caller's AudioClip as they go, so
 * after a failure it may be partly filled and just the error text counts.
 */
#include "engine/audio/AudioClip.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Built byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of `p`.
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint64_t le64(const unsigned char* p) { return std::uint64_t(le32(p)) | (std::uint64_t(le32(p + 4)) << 32); }

// Random access to a file whose size is measured once, on opening. Both parsers bound their
// offsets by that size.
class Reader {
public:
    explicit Reader(const std::filesystem::path& file) : in_(file, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = std::uint64_t(in_.tellg());
            in_.seekg(0);
        }
    }
    bool ok() const { return bool(in_); }
    std::uint64_t size() const { return size_; }
    /// Reads `n` bytes at `offset`; false when the file is shorter.
    bool read(std::uint64_t offset, void* out, std::size_t n) {
        if (offset + n > size_) return false;
        // A failed read leaves the stream's error flags set, and seeking would then do nothing;
        // clearing them lets each read stand alone.
        in_.clear();
        in_.seekg(std::streamoff(offset));
        in_.read(static_cast<char*>(out), std::streamsize(n));
        return bool(in_);
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

/// Bytes a read fills whole: left unzeroed, as the file's bytes go over them at once (an Ogg
/// header read takes up to 192 KB).
class Bytes {
public:
    explicit Bytes(std::size_t n) : data_(std::make_unique_for_overwrite<unsigned char[]>(n)), size_(n) {}
    unsigned char* data() { return data_.get(); }
    const unsigned char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    unsigned char operator[](std::size_t i) const { return data_[i]; }

private:
    std::unique_ptr<unsigned char[]> data_;
    std::size_t size_;
};

// Collects what it needs from the chunks in whatever order they come and computes the length after
// the walk, since "fact" or "data" may precede or follow one another. If a chunk is repeated, the
// last one counts.
bool readWav(Reader& r, AudioClip& out, std::string& error) {
    bool haveFmt = false, haveData = false;
    std::uint16_t formatTag = 0, blockAlign = 0;
    std::uint32_t byteRate = 0, factSamples = 0;
    std::uint64_t dataSize = 0;
    std::uint64_t at = 12;
    // Requiring a whole chunk header to fit also keeps `body` within the file, so the subtraction
    // that limits the data size cannot wrap below zero.
    while (at + 8 <= r.size()) {
        unsigned char head[8];
        if (!r.read(at, head, 8)) break;
        std::uint64_t size = le32(head + 4);
        std::uint64_t body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char f[16];
            if (size < 16 || !r.read(body, f, 16)) {
                error = "the \"fmt \" chunk is cut short";
                return false;
            }
            formatTag = le16(f);
            out.channels = le16(f + 2);
            out.sampleRate = int(le32(f + 4));
            byteRate = le32(f + 8);
            blockAlign = le16(f + 12);
            haveFmt = true;
        } else if (std::memcmp(head, "fact", 4) == 0 && size >= 4) {
            unsigned char f[4];
            // A "fact" chunk that is cut short is no error: the count stays 0 and the length comes
            // from the byte rate instead.
            if (r.read(body, f, 4)) factSamples = le32(f);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // Streamed recorders leave the size at its maximum; the file's end is the truth.
            dataSize = std::min<std::uint64_t>(size, r.size() - body);
            haveData = true;
        }
        // A chunk at 12 with 5 bytes of content has its body at 20 and the next header at 26. The
        // sum is 64-bit, so a size of 0xFFFFFFFF moves past the end of a smaller file and ends the
        // walk rather than wrapping round.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFmt) {
        error = "no \"fmt \" chunk";
        return false;
    }
    if (!haveData) {
        error = "no \"data\" chunk";
        return false;
    }
    // These are the divisors below. A sample rate too large for int turns negative and is refused
    // here too.
    if (out.channels <= 0 || out.sampleRate <= 0 || byteRate == 0) {
        error = "the \"fmt \" chunk gives no channels, sample rate or byte rate";
        return false;
    }
    out.format = AudioFormat::Wav;
    // Tags 1 (integer PCM), 3 (float) and 0xFFFE (extensible) are measured in whole sample frames:
    // 176400 data bytes with a block of 4 make 44100 frames, 1 second at 44100 Hz. Other formats
    // use the "fact" sample count, or failing that the average byte rate.
    const bool pcm = formatTag == 1 || formatTag == 3 || formatTag == 0xFFFE;
    if (!pcm && factSamples > 0) out.length = double(factSamples) / out.sampleRate;
    else if (pcm && blockAlign > 0) out.length = double(dataSize / blockAlign) / out.sampleRate;
    else out.length = double(dataSize) / byteRate;
    return true;
}

// --- Ogg ---

std::uint32_t oggCrc(std::uint32_t crc, const unsigned char* data, std::size_t n) {
    // Ogg's CRC works from the top bit down, starts at 0 and has no final inversion, so the common
    // reflected CRC-32 would not match. Passing the previous result as `crc` continues a sum over
    // separate pieces.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04c11db7u : c << 1;
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

constexpr std::size_t kPageHeader = 27;
constexpr std::uint64_t kNoGranule = ~std::uint64_t(0);

/// Length of the page starting at `p` (with `avail` bytes after it) when it is a whole, intact
/// page; 0 otherwise. A capture pattern inside compressed data fails the CRC.
std::size_t checkPage(const unsigned char* p, std::size_t avail) {
    if (avail < kPageHeader || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
    // Byte 26 counts the entries of the segment table after the fixed header; their sum is the
    // body's size. Each bound is checked before the bytes it covers are read.
    std::size_t segments = p[26];
    if (avail < kPageHeader + segments) return 0;
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += p[kPageHeader + i];
    std::size_t total = kPageHeader + segments + body;
    if (avail < total) return 0;
    // The checksum is taken with its own field as zeros.
    static const unsigned char zeros[4] = {0, 0, 0, 0};
    std::uint32_t crc = oggCrc(0, p, 22);
    crc = oggCrc(crc, zeros, 4);
    crc = oggCrc(crc, p + 26, total - 26);
    return crc == le32(p + 22) ? total : 0;
}

// A page is at most 27 + 255 + 255 * 255 = 65307 bytes, so the first read has room for any first
// page and the tail read for two full ones.
bool readOgg(Reader& r, AudioClip& out, std::string& error) {
    // The first page holds the identification header whole.
    Bytes head(std::size_t(std::min<std::uint64_t>(r.size(), 65536 + 512)));
    if (!r.read(0, head.data(), head.size())) {
        error = "cannot read the first Ogg page";
        return false;
    }
    std::size_t firstLen = checkPage(head.data(), head.size());
    if (firstLen == 0) {
        error = "the first Ogg page is damaged";
        return false;
    }
    // Pages of several logical streams can be interleaved; the serial number ties the last page to
    // the stream described here.
    const std::uint32_t serial = le32(head.data() + 14);
    const unsigned char* packet = head.data() + kPageHeader + head[26];
    std::size_t packetLen = firstLen - kPageHeader - head[26];
    std::uint64_t preSkip = 0;
    int granuleRate = 0;
    // The minimum lengths cover the furthest field read: the Vorbis sample rate ends at byte 16.
    if (packetLen >= 16 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
        out.format = AudioFormat::OggVorbis;
        out.channels = packet[11];
        out.sampleRate = int(le32(packet + 12));
        granuleRate = out.sampleRate;
    } else if (packetLen >= 19 && std::memcmp(packet, "OpusHead", 8) == 0) {
        out.format = AudioFormat::OggOpus;
        out.channels = packet[9];
        preSkip = le16(packet + 10);
        out.sampleRate = 48000;  // Opus always decodes at 48 kHz; its granules count those samples
        granuleRate = 48000;
    } else {
        error = "the Ogg stream is neither Vorbis nor Opus";
        return false;
    }
    if (out.channels <= 0 || granuleRate <= 0) {
        error = "the identification header gives no channels or sample rate";
        return false;
    }

    // The last intact page of the same stream that ends a packet carries the total sample count.
    const std::uint64_t tailSize = std::min<std::uint64_t>(r.size(), 65536 * 2);
    Bytes tail(static_cast<std::size_t>(tailSize));
    if (!r.read(r.size() - tailSize, tail.data(), tail.size())) {
        error = "cannot read the end of the file";
        return false;
    }
    // Starts at the last offset where a page header still fits: with 100 bytes, `i` is first 73.
    // Going backwards, the first page that passes all the tests is the latest one.
    for (std::size_t i = tail.size() >= kPageHeader ? tail.size() - kPageHeader + 1 : 0; i-- > 0;) {
        if (tail[i] != 'O') continue;
        if (checkPage(tail.data() + i, tail.size() - i) == 0) continue;
        if (le32(tail.data() + i + 14) != serial) continue;
        std::uint64_t granule = le64(tail.data() + i + 6);
        // An all-ones granule marks a page on which no packet ends, so it holds no position and an
        // earlier page must supply it.
        if (granule == kNoGranule) continue;
        // Also guards the unsigned subtraction below. For Vorbis `preSkip` is 0, so this catches a
        // final position of 0.
        if (granule <= preSkip) {
            error = "the Ogg stream holds no audio";
            return false;
        }
        // An Opus granule of 96312 with a pre-skip of 312 leaves 96000 samples, 2 seconds at
        // 48000.
        out.length = double(granule - preSkip) / granuleRate;
        return true;
    }
    error = "no intact last Ogg page with a granule position";
    return false;
}

}  // namespace

bool AudioClip::readHeader(const std::filesystem::path& file, AudioClip& out, std::string& error) {
    Reader r(file);
    if (!r.ok()) {
        error = "cannot open the file";
        return false;
    }
    // Twelve bytes reach the "WAVE" tag, which follows the RIFF tag and a size field that is not
    // checked.
    unsigned char magic[12];
    if (!r.read(0, magic, sizeof magic)) {
        error = "too short to be a sound file";
        return false;
    }
    if (std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) return readWav(r, out, error);
    if (std::memcmp(magic, "OggS", 4) == 0) return readOgg(r, out, error);
    error = "neither a WAV nor an Ogg file";
    return false;
}

}  // namespace engine
