#pragma once
// The size of every picture the scene shows, read from the PNG's header (IHDR) without decoding
// it, so that bounds and frames are known without a window. Pictures are named by their path
// in the content folder ("pictures/door.png"); paths that climb out of it are refused.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.hpp"

namespace engine {

struct PictureInfo {
    int width = 0;   // pixels
    int height = 0;
};

class PictureRegistry : public EngineService {
public:
    explicit PictureRegistry(Engine& engine) : engine_(engine) {}

    /// The picture's size. Null when the path is empty, refused, missing, not a PNG or has a
    /// damaged header; each of the last four is reported once in the log, naming the file.
    const PictureInfo* find(std::string_view contentPath);

    /// Reads the signature and the IHDR chunk (checking its CRC). False with `error` saying
    /// what is wrong.
    static bool readPngHeader(const std::filesystem::path& file, PictureInfo& out, std::string& error);

private:
    Engine& engine_;
    std::map<std::string, std::optional<PictureInfo>, std::less<>> cache_;
};

}  // namespace engine
