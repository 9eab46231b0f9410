#pragma once
// Writes stereo 16-bit PCM to a WAV file as it comes. The header's sizes are brought up to date
// after every write, so the file is whole even if the game stops without closing it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {

class WavWriter {
public:
    /// False with `error` when the file cannot be made.
    bool open(const std::filesystem::path& file, int sampleRate, std::string& error);
    /// `frames` frames of left and right floats, -1..1.
    void write(const float* stereo, std::size_t frames);
    void close();
    bool isOpen() const { return out_.is_open(); }
    std::uint64_t framesWritten() const { return frames_; }

private:
    void writeHeader();
    std::ofstream out_;
    int rate_ = 0;
    std::uint64_t frames_ = 0;
    char block_[4096];
};

}  // namespace engine
