#include "game/core/SaveSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/storage/Platform.hpp"
#include "game/core/Game.hpp"

namespace game {

namespace {
// A save record is under a kilobyte; anything much larger is not ours.
constexpr std::size_t kMaxSaveSize = 64 * 1024;
}  // namespace

std::filesystem::path SaveSystem::savePath(engine::Engine& engine) {
    return engine.platform().dataDir() / kFileName;
}

bool SaveSystem::saveGame(Game& game) {
    engine::Engine& e = game.engine();
    std::string error;
    if (!engine::writeFileAtomically(savePath(e), GameData(game).toStream(), error)) {
        e.log().error("could not save the game: " + error);
        return false;
    }
    return true;
}

std::optional<GameData> SaveSystem::loadGame(engine::Engine& e) {
    auto path = savePath(e);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        e.log().info("Save file not found in" + path.string());
        return std::nullopt;
    }
    std::string bytes;
    if (!engine::readFile(path, bytes, kMaxSaveSize)) {
        e.log().info("Stream é null");
        return std::nullopt;
    }
    std::string error;
    auto data = GameData::fromStream(bytes, error);
    if (!data) {
        e.log().warning("the save file " + path.string() + " cannot be read (" + error + "); it is left as it is");
        return std::nullopt;
    }
    if (!data->isValid(&error)) {
        e.log().warning("the save file " + path.string() + " names " + error + "; it is left as it is");
        return std::nullopt;
    }
    return data;
}

}  // namespace game
