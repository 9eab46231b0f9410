#pragma once
// The save record: the hub's progress and the gate flags, as the save file stores them.
#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/storage/Nrbf.hpp"

namespace game {

class Game;

class GameData {
public:
    GameData() = default;
    /// Fills every member from the hub; `clicked` stays false.
    explicit GameData(const Game& game);

    engine::Vec2 respawnPosition{};
    std::string EnumGameScenes = "Menu";
    bool foreverRunSystemActivated = false;
    bool clicked = false;
    bool InitialdialogueWasExecuted = false;
    bool InitialPhase02dialogueWasExecuted = false;
    bool minigame1WasCompleted = false;
    bool minigame2WasCompleted = false;
    bool needToChangeConfinerOnServerRoom = false;
    std::optional<std::string> Confiner;
    std::string hackLVL = "Level_0";
    std::string securityLVL = "Level_0";
    bool scenarioTutorialDoor = false;
    bool scenarioP3_Lab = false;
    bool scenarioElevator1 = false;
    bool scenarioPuzzleDoor = false;
    bool scenarioArmoredDoorLevel1 = false;
    bool scenarioArmoredDoorLevel2 = false;
    bool scenarioArmoredDoorLevel3 = false;
    bool scenarioDoorToPhase03 = false;

    /// Writes the record back into the hub. False (and the hub untouched) when the record is not
    /// valid (see `isValid`).
    bool setGameData(Game& game) const;
    /// True when every name in the record is a value of its enum and the respawn point is finite.
    bool isValid(std::string* why = nullptr) const;

    /// The record as an MS-NRBF stream, and back. `fromStream` refuses streams of another class,
    /// with other members, or with a respawn point that is not finite, naming what is wrong.
    std::string toStream() const;
    static std::optional<GameData> fromStream(std::string_view bytes, std::string& error);

    static constexpr const char* kLibraryName = "Vovodevoru, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
};

}  // namespace game
