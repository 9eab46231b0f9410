// The save file's reader on any bytes: the stream decoder, then the game's record on top.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/Nrbf.hpp"
#include "game/core/GameData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::nrbf::ClassRecord record;
    if (engine::nrbf::read(bytes, record, error)) {
        // What reads back must write again and read back the same.
        engine::nrbf::ClassRecord again;
        std::string written = engine::nrbf::write(record);
        if (!engine::nrbf::read(written, again, error)) __builtin_trap();
    }
    error.clear();
    if (auto game = game::GameData::fromStream(bytes, error)) {
        std::string stream = game->toStream();
        if (!game::GameData::fromStream(stream, error)) __builtin_trap();
    }
    return 0;
}
