#pragma once
// The one save slot: "gameData.file" in the data folder, one GameData record in MS-NRBF.
#include <filesystem>
#include <optional>

#include "game/core/GameData.hpp"

namespace engine {
class Engine;
}

namespace game {

class Game;

class SaveSystem {
public:
    static constexpr const char* kFileName = "gameData.file";

    static std::filesystem::path savePath(engine::Engine& engine);
    /// Takes the hub's progress and hands it to the engine's file writer, which puts it on disk
    /// off the frame; the old slot is replaced only once the new one is whole on disk, so a crash
    /// mid-save keeps the previous save. False (logged, nothing written) when the record is not
    /// one a load would accept: a bad record must not replace a good save.
    static bool saveGame(Game& game);
    /// Reads the slot: the record last handed to the writer if it is not on disk yet, else the
    /// file. Nothing when there is no file, or when it cannot be opened, decoded or names an area
    /// or level the game does not have (each logged with the reason; the file is left as it is).
    static std::optional<GameData> loadGame(engine::Engine& engine);
    /// The same read for a look at the slot (the menu asking whether there is a game to continue):
    /// a missing file is the usual state before a first game and is not logged; the other
    /// reasons are, as by `loadGame`.
    static std::optional<GameData> peekGame(engine::Engine& engine);

private:
    static std::optional<GameData> read(engine::Engine& engine, bool logMissing);
};

}  // namespace game
