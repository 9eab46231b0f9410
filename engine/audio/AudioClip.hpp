#pragma once
// A sound file of the content folder as the engine knows it without decoding it: its name, where
// it is, and how long it lasts. Clips live under content/sounds/ (any subfolder) as WAV or Ogg
// files; a clip's name is the file's stem, so "sounds/doors/door.wav" is the clip "door".
#include <filesystem>
#include <string>

namespace engine {

enum class AudioFormat { Wav, OggVorbis, OggOpus };

struct AudioClip {
    std::string name;             // the file's stem
    std::string contentPath;      // relative to the content folder: "sounds/doors/door.wav"
    std::filesystem::path file;   // the full path, for the backend to load
    AudioFormat format = AudioFormat::Wav;
    double length = 0;            // seconds
    int sampleRate = 0;
    int channels = 0;

    /// Reads the format, sample rate, channels and length of `file` from its headers: for WAV the
    /// RIFF "fmt " and "data" chunks (and "fact" for compressed data), for Ogg the first page's
    /// identification header and the granule position of the stream's last page. The kind is
    /// told by the bytes, not by the extension. False with `error` saying what is wrong.
    static bool readHeader(const std::filesystem::path& file, AudioClip& out, std::string& error);
};

}  // namespace engine
