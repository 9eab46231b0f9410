/*
 * Turns stereo floats into a 44-byte header followed by little-endian 16-bit samples. open()
 * writes a header for zero frames, write() appends samples and then rewrites the header from
 * frames_, and close() rewrites it once more. Appending works because writeHeader() leaves the
 * write position at the end of the file.
 */
#include "engine/audio/WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
void put16(char* p, std::uint16_t v) {
    p[0] = char(v & 0xff);
    p[1] = char(v >> 8);
}
void put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xff);
}
}  // namespace

bool WavWriter::open(const std::filesystem::path& file, int sampleRate, std::string& error) {
    // Finishes a file still open while rate_ and frames_ still describe it.
    close();
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write " + file.string();
        return false;
    }
    rate_ = sampleRate;
    frames_ = 0;
    writeHeader();
    return bool(out_);
}

void WavWriter::writeHeader() {
    char h[44];
    // The data a WAV can count is below 4 GiB; past that the sizes stay at their maximum.
    std::uint64_t data = std::min<std::uint64_t>(frames_ * 4, 0xFFFFFFFFull - 36);
    std::memcpy(h, "RIFF", 4);
    // This size counts what follows its own field: 36 header bytes plus the samples. The cap on
    // data keeps the sum within 32 bits.
    put32(h + 4, std::uint32_t(36 + data));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);
    put32(h + 24, std::uint32_t(rate_));
    put32(h + 28, std::uint32_t(rate_) * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, std::uint32_t(data));
    out_.seekp(0);
    out_.write(h, sizeof h);
    out_.seekp(0, std::ios::end);
}

void WavWriter::write(const float* stereo, std::size_t frames) {
    if (!out_.is_open()) return;
    std::size_t samples = frames * 2, at = 0;
    while (at < samples) {
        // block_ takes 2048 samples a pass, so 3000 frames (6000 samples) go out as 2048, 2048 and
        // 1904.
        std::size_t n = std::min(samples - at, sizeof block_ / 2);
        for (std::size_t i = 0; i < n; ++i) {
            // Clamped before scaling, so 1.5 becomes 32767 instead of wrapping to a negative
            // sample.
            float v = std::clamp(stereo[at + i], -1.0f, 1.0f);
            put16(block_ + i * 2, std::uint16_t(std::int16_t(std::lround(v * 32767.0f))));
        }
        out_.write(block_, std::streamsize(n * 2));
        at += n;
    }
    frames_ += frames;
    writeHeader();
}

void WavWriter::close() {
    if (!out_.is_open()) return;
    writeHeader();
    out_.close();
}

}  // namespace engine
