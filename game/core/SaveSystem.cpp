/*
 * Writes and reads the single save slot, with the same validity check on both sides. Saving builds
 * a record from the hub, checks it and queues its bytes; loading decodes and checks the bytes it
 * finds. Both public reads share one function and differ only in whether a missing file is logged.
 */
#include "game/core/SaveSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/storage/BackgroundWriter.hpp"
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
    GameData data(game);
    std::string why;
    if (!data.isValid(&why)) {
        e.log().error("the game is not saved: the record holds " + why + "; the previous save is kept");
        return false;
    }
    // True from here on means the bytes were handed over, not that they have reached the disk.
    e.fileWriter().write(savePath(e), data.toStream());
    return true;
}

std::optional<GameData> SaveSystem::loadGame(engine::Engine& e) { return read(e, true); }

std::optional<GameData> SaveSystem::peekGame(engine::Engine& e) { return read(e, false); }

std::optional<GameData> SaveSystem::read(engine::Engine& e, bool logMissing) {
    auto path = savePath(e);
    std::string bytes;
    // The queued record is newer than the file, so it must be looked for first: a load right after
    // a save would otherwise bring back the save before it.
    if (auto queued = e.fileWriter().pending(path)) {
        bytes = std::move(*queued);
    } else {
        std::string reason;
        switch (engine::readRegularFile(path, bytes, kMaxSaveSize, reason)) {
            case engine::ReadResult::Missing:
                if (logMissing) e.log().info("Save file not found in" + path.string());
                return std::nullopt;
            case engine::ReadResult::Refused:
                e.log().info("Stream é null");
                e.log().warning("cannot open the save file " + path.string() + ": " + reason + "; it is left as it is");
                return std::nullopt;
            case engine::ReadResult::Ok: break;
        }
    }
    std::string error;
    auto data = GameData::fromStream(bytes, error);
    if (!data) {
        e.log().warning("the save file " + path.string() + " cannot be read (" + error + "); it is left as it is");
        return std::nullopt;
    }
    // Bytes that decode well can still name something the game does not have, so decoding alone is
    // not enough.
    if (!data->isValid(&error)) {
        e.log().warning("the save file " + path.string() + " names " + error + "; it is left as it is");
        return std::nullopt;
    }
    return data;
}

}  // namespace game
