#include "game/core/GameData.hpp"

#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"

namespace game {

using engine::nrbf::Member;
using engine::nrbf::MemberKind;

namespace {

// The members in stream order, with their kinds: the layout every save file has.
struct Layout {
    const char* name;
    MemberKind kind;
};
constexpr Layout kLayout[] = {
    {"respawnPosition", MemberKind::SingleArray},
    {"EnumGameScenes", MemberKind::String},
    {"foreverRunSystemActivated", MemberKind::Boolean},
    {"clicked", MemberKind::Boolean},
    {"InitialdialogueWasExecuted", MemberKind::Boolean},
    {"InitialPhase02dialogueWasExecuted", MemberKind::Boolean},
    {"minigame1WasCompleted", MemberKind::Boolean},
    {"minigame2WasCompleted", MemberKind::Boolean},
    {"needToChangeConfinerOnServerRoom", MemberKind::Boolean},
    {"Confiner", MemberKind::String},
    {"hackLVL", MemberKind::String},
    {"securityLVL", MemberKind::String},
    {"scenarioTutorialDoor", MemberKind::Boolean},
    {"scenarioP3_Lab", MemberKind::Boolean},
    {"scenarioElevator1", MemberKind::Boolean},
    {"scenarioPuzzleDoor", MemberKind::Boolean},
    {"scenarioArmoredDoorLevel1", MemberKind::Boolean},
    {"scenarioArmoredDoorLevel2", MemberKind::Boolean},
    {"scenarioArmoredDoorLevel3", MemberKind::Boolean},
    {"scenarioDoorToPhase03", MemberKind::Boolean},
};

}  // namespace

GameData::GameData(const Game& g) {
    respawnPosition = g.RespawnPosition;
    EnumGameScenes = std::string(engine::enumName(g.gameScenes));
    foreverRunSystemActivated = g.foreverRunSystemActivated;
    InitialdialogueWasExecuted = g.InitialdialogueWasExecuted;
    InitialPhase02dialogueWasExecuted = g.InitialPhase02dialogueWasExecuted;
    minigame1WasCompleted = g.minigame1WasCompleted;
    minigame2WasCompleted = g.minigame2WasCompleted;
    needToChangeConfinerOnServerRoom = g.needToChangeConfinerOnServerRoom;
    Confiner = g.ConfinerInUse;
    hackLVL = std::string(engine::enumName(g.hackLVL));
    securityLVL = std::string(engine::enumName(g.securityLVL));
    if (const ScenarioData* s = g.scenarioData.get()) {
        scenarioTutorialDoor = s->tutorialDoor;
        scenarioP3_Lab = s->P3_Lab;
        scenarioElevator1 = s->Elevator1;
        scenarioPuzzleDoor = s->PuzzleDoor;
        scenarioArmoredDoorLevel1 = s->ArmoredDoorLevel1;
        scenarioArmoredDoorLevel2 = s->ArmoredDoorLevel2;
        scenarioArmoredDoorLevel3 = s->ArmoredDoorLevel3;
        scenarioDoorToPhase03 = s->DoorToPhase03;
    }
}

bool GameData::isValid(std::string* why) const {
    Game::GameScenes area;
    HackLevel hack;
    SecurityLevel security;
    auto bad = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    if (!engine::enumFromName(EnumGameScenes, area)) return bad("unknown area \"" + EnumGameScenes + "\"");
    if (!engine::enumFromName(hackLVL, hack)) return bad("unknown hack level \"" + hackLVL + "\"");
    if (!engine::enumFromName(securityLVL, security)) return bad("unknown security level \"" + securityLVL + "\"");
    return true;
}

bool GameData::setGameData(Game& g) const {
    Game::GameScenes area;
    HackLevel hack;
    SecurityLevel security;
    if (!engine::enumFromName(EnumGameScenes, area) || !engine::enumFromName(hackLVL, hack) ||
        !engine::enumFromName(securityLVL, security))
        return false;
    g.RespawnPosition = respawnPosition;
    g.gameScenes = area;
    g.foreverRunSystemActivated = foreverRunSystemActivated;
    g.InitialdialogueWasExecuted = InitialdialogueWasExecuted;
    g.InitialPhase02dialogueWasExecuted = InitialPhase02dialogueWasExecuted;
    g.minigame1WasCompleted = minigame1WasCompleted;
    g.minigame2WasCompleted = minigame2WasCompleted;
    g.needToChangeConfinerOnServerRoom = needToChangeConfinerOnServerRoom;
    g.ConfinerInUse = Confiner.value_or("");
    g.hackLVL = hack;
    g.securityLVL = security;
    if (ScenarioData* s = g.scenarioData.get()) {
        s->tutorialDoor = scenarioTutorialDoor;
        s->P3_Lab = scenarioP3_Lab;
        s->Elevator1 = scenarioElevator1;
        s->PuzzleDoor = scenarioPuzzleDoor;
        s->ArmoredDoorLevel1 = scenarioArmoredDoorLevel1;
        s->ArmoredDoorLevel2 = scenarioArmoredDoorLevel2;
        s->ArmoredDoorLevel3 = scenarioArmoredDoorLevel3;
        s->DoorToPhase03 = scenarioDoorToPhase03;
    }
    return true;
}

std::string GameData::toStream() const {
    engine::nrbf::ClassRecord r;
    r.className = "GameData";
    r.libraryName = kLibraryName;
    auto& m = r.members;
    m.push_back(Member::ofSingles("respawnPosition", {respawnPosition.x, respawnPosition.y}));
    m.push_back(Member::ofString("EnumGameScenes", EnumGameScenes));
    m.push_back(Member::ofBool("foreverRunSystemActivated", foreverRunSystemActivated));
    m.push_back(Member::ofBool("clicked", false));
    m.push_back(Member::ofBool("InitialdialogueWasExecuted", InitialdialogueWasExecuted));
    m.push_back(Member::ofBool("InitialPhase02dialogueWasExecuted", InitialPhase02dialogueWasExecuted));
    m.push_back(Member::ofBool("minigame1WasCompleted", minigame1WasCompleted));
    m.push_back(Member::ofBool("minigame2WasCompleted", minigame2WasCompleted));
    m.push_back(Member::ofBool("needToChangeConfinerOnServerRoom", needToChangeConfinerOnServerRoom));
    m.push_back(Member::ofString("Confiner", Confiner));
    m.push_back(Member::ofString("hackLVL", hackLVL));
    m.push_back(Member::ofString("securityLVL", securityLVL));
    m.push_back(Member::ofBool("scenarioTutorialDoor", scenarioTutorialDoor));
    m.push_back(Member::ofBool("scenarioP3_Lab", scenarioP3_Lab));
    m.push_back(Member::ofBool("scenarioElevator1", scenarioElevator1));
    m.push_back(Member::ofBool("scenarioPuzzleDoor", scenarioPuzzleDoor));
    m.push_back(Member::ofBool("scenarioArmoredDoorLevel1", scenarioArmoredDoorLevel1));
    m.push_back(Member::ofBool("scenarioArmoredDoorLevel2", scenarioArmoredDoorLevel2));
    m.push_back(Member::ofBool("scenarioArmoredDoorLevel3", scenarioArmoredDoorLevel3));
    m.push_back(Member::ofBool("scenarioDoorToPhase03", scenarioDoorToPhase03));
    return engine::nrbf::write(r);
}

std::optional<GameData> GameData::fromStream(std::string_view bytes, std::string& error) {
    engine::nrbf::ClassRecord r;
    if (!engine::nrbf::read(bytes, r, error)) return std::nullopt;
    if (r.className != "GameData") {
        error = "the stream holds a \"" + r.className + "\", not a GameData";
        return std::nullopt;
    }
    if (r.members.size() != std::size(kLayout)) {
        error = "a GameData with " + std::to_string(r.members.size()) + " members instead of 20";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < r.members.size(); ++i)
        if (r.members[i].name != kLayout[i].name || r.members[i].kind != kLayout[i].kind) {
            error = "member " + std::to_string(i + 1) + " is \"" + r.members[i].name + "\" of another kind or place";
            return std::nullopt;
        }
    const auto& m = r.members;
    if (m[0].singles.size() != 2) {
        error = "respawnPosition does not hold two numbers";
        return std::nullopt;
    }
    for (int i : {1, 10, 11})
        if (!m[i].string) {
            error = "member " + m[i].name + " is null";
            return std::nullopt;
        }
    GameData d;
    d.respawnPosition = {m[0].singles[0], m[0].singles[1]};
    d.EnumGameScenes = *m[1].string;
    d.foreverRunSystemActivated = m[2].boolean;
    d.clicked = m[3].boolean;
    d.InitialdialogueWasExecuted = m[4].boolean;
    d.InitialPhase02dialogueWasExecuted = m[5].boolean;
    d.minigame1WasCompleted = m[6].boolean;
    d.minigame2WasCompleted = m[7].boolean;
    d.needToChangeConfinerOnServerRoom = m[8].boolean;
    d.Confiner = m[9].string;
    d.hackLVL = *m[10].string;
    d.securityLVL = *m[11].string;
    d.scenarioTutorialDoor = m[12].boolean;
    d.scenarioP3_Lab = m[13].boolean;
    d.scenarioElevator1 = m[14].boolean;
    d.scenarioPuzzleDoor = m[15].boolean;
    d.scenarioArmoredDoorLevel1 = m[16].boolean;
    d.scenarioArmoredDoorLevel2 = m[17].boolean;
    d.scenarioArmoredDoorLevel3 = m[18].boolean;
    d.scenarioDoorToPhase03 = m[19].boolean;
    return d;
}

}  // namespace game
