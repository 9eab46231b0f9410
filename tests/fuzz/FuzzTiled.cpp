// The Tiled map reader on any text, read as a level's .tmj from a scratch content folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ContentLibrary.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Log.hpp"

namespace {
const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("fuzz-tiled-" + std::to_string(getpid()));
        std::filesystem::create_directories(d / "tilemaps");
        std::ofstream(d / "game.json") << R"({"title": "Fuzz", "appName": "fuzz"})";
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(folder() / "tilemaps" / "fuzz.tmj", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    engine::Log log;
    log.setEcho(false);
    engine::ContentLibrary content(folder(), log);  // a new one each time: it keeps what it read
    std::string error;
    auto map = engine::TiledMap::load(content, "tilemaps/fuzz.tmj", error);
    if (!map && error.find("fuzz.tmj") == std::string::npos) __builtin_trap();  // a refusal names the file
    if (map)
        for (const auto& layer : map->layers)
            for (int row = 0; row < layer.height; ++row)
                for (int col = 0; col < layer.width; ++col) {
                    engine::TileRef tile;
                    map->tile(layer.gid(col, row), tile);
                }
    return 0;
}
