/*
 * Carries the game's progress between the live hub and a byte stream for saving. On the way out,
 * the constructor copies the hub and its gate flags into a record and toStream turns that into a
 * stream; on the way back, fromStream rebuilds a record and setGameData writes it into a hub. One
 * table of members drives both stream directions, so writer and reader agree on names, kinds and
 * order. Loading has two gates: fromStream checks the stream's shape and the respawn point, while
 * the area and level names are checked by isValid, which setGameData calls before it changes the
 * hub.
 */
#include "game/core/GameData.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/EnumNames.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"

namespace game {

using engine::nrbf::Member;
using engine::nrbf::MemberKind;

namespace {

// The members in stream order, with their kinds and where they live: the layout of every save
// file. The two members without a pointer (the respawn point and the confiner) are handled apart.
struct Layout {
    const char* name;
    MemberKind kind;
    // Pointers to members, so one loop can reach each field of whichever record it is given. A row
    // sets at most one of the two, and toStream and fromStream choose their branch by which one is
    // set.
    bool GameData::*flag;
    std::string GameData::*text;
};
// Row order matters: fromStream compares a stream with these rows position by position. Adding,
// removing, renaming or moving a row therefore makes it refuse streams written with the earlier
// layout.
const Layout kLayout[] = {
    {"respawnPosition", MemberKind::SingleArray, nullptr, nullptr},
    {"EnumGameScenes", MemberKind::String, nullptr, &GameData::EnumGameScenes},
    {"foreverRunSystemActivated", MemberKind::Boolean, &GameData::foreverRunSystemActivated, nullptr},
    {"clicked", MemberKind::Boolean, &GameData::clicked, nullptr},
    {"InitialdialogueWasExecuted", MemberKind::Boolean, &GameData::InitialdialogueWasExecuted, nullptr},
    {"InitialPhase02dialogueWasExecuted", MemberKind::Boolean, &GameData::InitialPhase02dialogueWasExecuted, nullptr},
    {"minigame1WasCompleted", MemberKind::Boolean, &GameData::minigame1WasCompleted, nullptr},
    {"minigame2WasCompleted", MemberKind::Boolean, &GameData::minigame2WasCompleted, nullptr},
    {"needToChangeConfinerOnServerRoom", MemberKind::Boolean, &GameData::needToChangeConfinerOnServerRoom, nullptr},
    {"Confiner", MemberKind::String, nullptr, nullptr},  // the one string that may be null
    {"hackLVL", MemberKind::String, nullptr, &GameData::hackLVL},
    {"securityLVL", MemberKind::String, nullptr, &GameData::securityLVL},
    {"scenarioTutorialDoor", MemberKind::Boolean, &GameData::scenarioTutorialDoor, nullptr},
    {"scenarioP3_Lab", MemberKind::Boolean, &GameData::scenarioP3_Lab, nullptr},
    {"scenarioElevator1", MemberKind::Boolean, &GameData::scenarioElevator1, nullptr},
    {"scenarioPuzzleDoor", MemberKind::Boolean, &GameData::scenarioPuzzleDoor, nullptr},
    {"scenarioArmoredDoorLevel1", MemberKind::Boolean, &GameData::scenarioArmoredDoorLevel1, nullptr},
    {"scenarioArmoredDoorLevel2", MemberKind::Boolean, &GameData::scenarioArmoredDoorLevel2, nullptr},
    {"scenarioArmoredDoorLevel3", MemberKind::Boolean, &GameData::scenarioArmoredDoorLevel3, nullptr},
    {"scenarioDoorToPhase03", MemberKind::Boolean, &GameData::scenarioDoorToPhase03, nullptr},
};

bool finite(engine::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Formats a point for error messages; %g also prints values that are not finite, so an infinite x
// with a zero y reads "(inf, 0)". Two such numbers and the punctuation fit well within the 64
// bytes.
std::string describePoint(engine::Vec2 p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%g, %g)", double(p.x), double(p.y));
    return buffer;
}

}  // namespace

GameData::GameData(const Game& g) {
    respawnPosition = g.RespawnPosition;
    // Enums are kept by name, not number, so a renamed enumerator makes records holding the old
    // name invalid.
    EnumGameScenes = std::string(engine::enumName(g.gameScenes));
    foreverRunSystemActivated = g.foreverRunSystemActivated;
    InitialdialogueWasExecuted = g.InitialdialogueWasExecuted;
    InitialPhase02dialogueWasExecuted = g.InitialPhase02dialogueWasExecuted;
    minigame1WasCompleted = g.minigame1WasCompleted;
    minigame2WasCompleted = g.minigame2WasCompleted;
    needToChangeConfinerOnServerRoom = g.needToChangeConfinerOnServerRoom;
    // This always gives the optional a value, so a null confiner can only come from a stream or
    // from a default-built record.
    Confiner = g.ConfinerInUse;
    hackLVL = std::string(engine::enumName(g.hackLVL));
    securityLVL = std::string(engine::enumName(g.securityLVL));
    // With no level gates registered in the hub, the eight scenario flags keep their false
    // defaults.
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
    // Stores the reason only if the caller passed a string, and returns false so that each check
    // can report and leave in one statement. The first failing check wins, and `why` is left
    // untouched when the record is valid.
    auto bad = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    if (!engine::enumFromName(EnumGameScenes, area)) return bad("unknown area \"" + EnumGameScenes + "\"");
    if (!engine::enumFromName(hackLVL, hack)) return bad("unknown hack level \"" + hackLVL + "\"");
    if (!engine::enumFromName(securityLVL, security)) return bad("unknown security level \"" + securityLVL + "\"");
    // The player would be placed there and the physics would not survive it.
    if (!finite(respawnPosition)) return bad("the respawn point " + describePoint(respawnPosition) + ", which is not a finite position");
    return true;
}

bool GameData::setGameData(Game& g) const {
    Game::GameScenes area;
    HackLevel hack;
    SecurityLevel security;
    // All checks and conversions come before the first write, so a refused record cannot leave the
    // hub half loaded. The names are converted again here because isValid keeps its parsed values
    // to itself.
    if (!isValid() || !engine::enumFromName(EnumGameScenes, area) || !engine::enumFromName(hackLVL, hack) ||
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
    // The hub's field is a plain string and cannot hold null, so a null confiner is replaced here.
    g.ConfinerInUse = Confiner.value_or("");
    g.hackLVL = hack;
    g.securityLVL = security;
    // Without registered level gates the scenario flags are dropped and the call still returns
    // true; the rest of the progress has been applied by then.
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
    for (const Layout& l : kLayout) {
        // `clicked` is written as false whatever the record holds, yet it keeps its row because
        // the reader expects a member in that place.
        if (l.flag) r.members.push_back(Member::ofBool(l.name, l.flag != &GameData::clicked && this->*l.flag));
        else if (l.text) r.members.push_back(Member::ofString(l.name, this->*l.text));
        else if (l.kind == MemberKind::SingleArray)
            r.members.push_back(Member::ofSingles(l.name, {respawnPosition.x, respawnPosition.y}));
        else r.members.push_back(Member::ofString(l.name, Confiner));
    }
    return engine::nrbf::write(r);
}

std::optional<GameData> GameData::fromStream(std::string_view bytes, std::string& error) {
    engine::nrbf::ClassRecord r;
    if (!engine::nrbf::read(bytes, r, error)) return std::nullopt;
    if (r.className != "GameData") {
        error = "the stream holds a \"" + r.className + "\", not a GameData";
        return std::nullopt;
    }
    // This must precede the loop below, which indexes kLayout by the stream's member count. The 20
    // in the message is typed by hand and has to follow the number of rows.
    if (r.members.size() != std::size(kLayout)) {
        error = "a GameData with " + std::to_string(r.members.size()) + " members instead of 20";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < r.members.size(); ++i)
        if (r.members[i].name != kLayout[i].name || r.members[i].kind != kLayout[i].kind) {
            // Positions are reported from one: a mismatch at index 2, where
            // foreverRunSystemActivated belongs, is called member 3.
            error = "member " + std::to_string(i + 1) + " is \"" + r.members[i].name + "\" of another kind or place";
            return std::nullopt;
        }
    // Names and kinds now match the table row for row, so each branch below can read the value
    // field that fits its kind.
    GameData d;
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        const Layout& l = kLayout[i];
        const Member& m = r.members[i];
        if (l.flag) {
            d.*l.flag = m.boolean;
        } else if (l.text) {
            // A matching string kind does not rule out null, and these fields are plain strings,
            // so null is refused before the dereference.
            if (!m.string) {
                error = "member " + m.name + " is null";
                return std::nullopt;
            }
            d.*l.text = *m.string;
        } else if (l.kind == MemberKind::SingleArray) {
            // The kind says nothing about the array's length, so it is checked before elements 0
            // and 1 are read.
            if (m.singles.size() != 2) {
                error = "respawnPosition does not hold two numbers";
                return std::nullopt;
            }
            d.respawnPosition = {m.singles[0], m.singles[1]};
            if (!finite(d.respawnPosition)) {
                error = "respawnPosition holds " + describePoint(d.respawnPosition) + ", which is not a finite position";
                return std::nullopt;
            }
        } else {
            d.Confiner = m.string;
        }
    }
    return d;
}

}  // namespace game
