// The player's contacts with the level's things, through taps and frames: terminals, doors by
// name and gate, locked doors, warning zones, blueprints and their minigames, and the rule that a
// thing acts only once the player chose it and stands exactly at it.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.hpp"
#include "game/minigames/MinigameManagement.hpp"
#include "game/minigames/TerminalPuzzleItem.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "tests/game/player/ContactLevel.hpp"

using namespace game;
using namespace contact_level;

namespace {

constexpr const char* kActed = "ENTROU NO OnTRIGGER-STAY DO PLAYER - DO SOMETHING";

TEST(PlayerContacts, EachTerminalSetsItsFlagAndPlaysItsDialogue) {
    struct Case {
        const char* terminal;
        bool ScenarioData::*flag;
        const char* dialogue;
    } cases[] = {
        {"TerminalSalaP2", &ScenarioData::P3_Lab, "Diálogo de destrancamento do P3"},
        {"TerminalSalaL2", &ScenarioData::Elevator1, "Diálogo de destrancamento do Elevador"},
        {"TutorialComputer", &ScenarioData::tutorialDoor, "Diálogo de uso do terminal"},
        {"Terminal Servidor", &ScenarioData::DoorToPhase03, "Diálogo do Terminal Servidor"},
        {"Terminal Qualquer", nullptr, ""},
    };
    for (const Case& c : cases) {
        ContactLevel l;
        l.load({{c.terminal, "ActionObject"}});
        EXPECT_FALSE(l.object("P3LightOff").activeSelf() && l.object("P3LightOn").activeSelf());
        l.use(c.terminal);
        EXPECT_FLOAT_EQ(l.playerX(), 3) << c.terminal;
        EXPECT_EQ(l.e().log().count(kActed), 1) << c.terminal;
        EXPECT_EQ(l.dialogue(), c.dialogue) << c.terminal;
        if (c.flag) {
            EXPECT_TRUE(l.flags().*c.flag) << c.terminal;
        }
        ScenarioData& f = l.flags();
        int set = f.tutorialDoor + f.P3_Lab + f.Elevator1 + f.PuzzleDoor + f.ArmoredDoorLevel1 + f.ArmoredDoorLevel2 +
                  f.ArmoredDoorLevel3 + f.DoorToPhase03;
        EXPECT_EQ(set, c.flag ? 1 : 0) << c.terminal;
        // The P3 terminal lights the lamp beside the door at once.
        EXPECT_EQ(l.object("P3LightOn").activeSelf(), c.flag == &ScenarioData::P3_Lab) << c.terminal;
        EXPECT_TRUE(l.player().isInteractingWithObject) << c.terminal;
        l.t.seconds(1.6);
        EXPECT_FALSE(l.player().isInteractingWithObject) << c.terminal;
        EXPECT_TRUE(l.player().isInCollisionWithInteractingObject) << c.terminal;
    }
}

TEST(PlayerContacts, ATerminalActsOnlyWithThePlayerExactlyAtItAndNotAgainBeforeThePlayerStepsOut) {
    ContactLevel l;
    l.load({{"TutorialComputer", "ActionObject", 3, 1.6f}});
    // Walking through its area without having tapped it does nothing.
    l.tapAt(6, kPlayerY);
    l.t.seconds(2.5);
    EXPECT_FLOAT_EQ(l.playerX(), 6);
    EXPECT_EQ(l.e().log().count(kActed), 0);
    EXPECT_FALSE(l.flags().tutorialDoor);

    // Tapped: inside its area but short of its x, nothing yet.
    l.tapAt(3, kFloor + 1.3f);
    while (l.playerX() > 3.5f) l.t.frames(1);
    EXPECT_EQ(l.e().log().count(kActed), 0);
    l.t.seconds(1);
    EXPECT_FLOAT_EQ(l.playerX(), 3);
    EXPECT_EQ(l.e().log().count(kActed), 1);
    EXPECT_TRUE(l.flags().tutorialDoor);
    l.endDialogue();

    // Tapped again while still in its area: nothing until the player has left it.
    l.t.seconds(1.6);
    l.use("TutorialComputer");
    EXPECT_EQ(l.e().log().count(kActed), 1);
    l.tapAt(-1, kPlayerY);
    l.t.seconds(2);
    EXPECT_FALSE(l.player().isInCollisionWithInteractingObject);
    l.use("TutorialComputer", 2.5);
    EXPECT_EQ(l.e().log().count(kActed), 2);
}

TEST(PlayerContacts, EachDoorOpensByItsGateOrPlaysItsLockedMessage) {
    using Setup = void (*)(Game&);
    struct Case {
        const char* door;
        bool inAnotherScene;
        Setup open;
        const char* locked;  // nullptr: shut without a word
    } cases[] = {
        {"P3", true, [](Game& g) { g.scenarioData->P3_Lab = true; }, "Diálogo de aviso do elevador ou porta P3"},
        {"Elevador1", true, [](Game& g) { g.scenarioData->Elevator1 = true; },
         "Diálogo de aviso do elevador ou porta P3"},
        {"Elevador1-1", true, [](Game& g) { g.scenarioData->Elevator1 = true; },
         "Diálogo de aviso do elevador ou porta P3"},
        {"SecretDoor", false, [](Game& g) { g.scenarioData->PuzzleDoor = true; }, nullptr},
        {"TutorialDoor", true, [](Game& g) { g.scenarioData->tutorialDoor = true; },
         "Diálogo de aviso da porta fechada"},
        {"M4", true, [](Game& g) { g.scenarioData->DoorToPhase03 = true; },
         "Diálogo de  porta trancada do Terminal Servidor"},
        {"ES-1", false, [](Game& g) { g.scenarioData->ArmoredDoorLevel1 = true; },
         "Diálogo de porta trancada da sala do blueprint"},
        {"S1", false, [](Game& g) { g.hackLVL = HackLevel::Level_2; }, "Diálogo de porta trancada do blueprint"},
    };
    for (const Case& c : cases) {
        for (bool gateOpen : {false, true}) {
            ContactLevel l;
            if (gateOpen) c.open(l.hub());
            // Every other gate open, and S1 one level short: only the door's own gate counts.
            if (!gateOpen) {
                ScenarioData& f = l.flags();
                f.tutorialDoor = f.P3_Lab = f.Elevator1 = f.PuzzleDoor = f.DoorToPhase03 = true;
                f.ArmoredDoorLevel1 = f.ArmoredDoorLevel2 = f.ArmoredDoorLevel3 = true;
                l.hub().hackLVL = HackLevel::Level_1;
                c.open(l.hub());  // ...then shut its own again below
                if (std::string(c.door) == "S1")
                    l.hub().hackLVL = HackLevel::Level_1;
                else if (std::string(c.door) == "P3")
                    f.P3_Lab = false;
                else if (std::string(c.door).starts_with("Elevador"))
                    f.Elevator1 = false;
                else if (std::string(c.door) == "SecretDoor")
                    f.PuzzleDoor = false;
                else if (std::string(c.door) == "TutorialDoor")
                    f.tutorialDoor = false;
                else if (std::string(c.door) == "M4")
                    f.DoorToPhase03 = false;
                else if (std::string(c.door) == "ES-1")
                    f.ArmoredDoorLevel1 = false;
            }
            Thing door{c.door, "Door"};
            door.door = true;
            door.inAnotherScene = c.inAnotherScene;
            l.load({door});
            engine::Vec2 before = l.hub().RespawnPosition;
            l.use(c.door);
            std::string why = std::string(c.door) + (gateOpen ? " open" : " shut");
            EXPECT_FLOAT_EQ(l.playerX(), 3) << why;
            if (gateOpen) {
                EXPECT_TRUE(l.doorOpen(c.door)) << why;
                EXPECT_FLOAT_EQ(l.hub().RespawnPosition.x, 21) << why;  // its spawn point
                EXPECT_EQ(l.dialogue(), "") << why;
            } else {
                EXPECT_FALSE(l.doorOpen(c.door)) << why;
                EXPECT_EQ(l.hub().RespawnPosition, before) << why;
                EXPECT_EQ(l.dialogue(), c.locked ? c.locked : "") << why;
                EXPECT_EQ(l.e().activeSceneName(), "Matrix Fase 2 - Corredor Principal") << why;
            }
        }
    }
}

TEST(PlayerContacts, ADoorOfNoTableAlwaysOpensAndALockedDoorSpeaksAgainAfterThePlayerLeft) {
    ContactLevel l;
    Thing plain{"P1", "Door"};
    plain.door = true;
    plain.inAnotherScene = false;
    l.load({plain, {"Porta Trancada", "ClosedDoor", -3}});
    l.use("P1");
    EXPECT_TRUE(l.doorOpen("P1"));
    EXPECT_TRUE(l.e().find("SceneManagement")->getComponent<SceneManagementController>()->isInTransition);
    l.t.seconds(4);

    ContactLevel m;
    m.load({{"Porta Trancada", "ClosedDoor", 3}});
    m.use("Porta Trancada");
    EXPECT_EQ(m.dialogue(), "Diálogo de Porta Fechada Genérica");
    m.endDialogue();
    // Still there: its message has played and waits for the player to come back.
    m.t.seconds(0.5);
    EXPECT_EQ(m.dialogue(), "");
    m.tapAt(-1, kPlayerY);
    m.t.seconds(2);
    m.use("Porta Trancada", 2.5);
    EXPECT_EQ(m.dialogue(), "Diálogo de Porta Fechada Genérica");
}

TEST(PlayerContacts, ArmoredDoorWarningZonesSpeakWhileTheirDoorIsShutAndSilenceTheDoorsMessages) {
    struct Case {
        const char* zone;
        bool ScenarioData::*openedBy;
        const char* warning;
    } cases[] = {
        {"AtivarDialogoPortaBlindada", &ScenarioData::ArmoredDoorLevel1, "Diálogo de aviso da porta blindada"},
        {"AtivarDialogoPortaBlindada2", &ScenarioData::ArmoredDoorLevel2, "Diálogo de aviso da porta blindada 2"},
        {"AtivarDialogoPortaBlindada3", &ScenarioData::ArmoredDoorLevel3, "Diálogo de aviso da porta blindada 3"},
    };
    for (const Case& c : cases) {
        ContactLevel l;
        Thing door{"M4", "Door", 3};
        door.door = true;
        l.load({{c.zone, "DialogueTrigger", 2, 4}, door});
        // Walking in is enough: no tap on the zone is needed.
        l.tapAt(2, kPlayerY);
        l.t.seconds(0.5);
        EXPECT_EQ(l.dialogue(), c.warning) << c.zone;
        EXPECT_TRUE(l.player().playerisInDialogueTrigger);
        EXPECT_TRUE(l.player().playerIsInDialogue);
        l.endDialogue();
        // Inside the zone the shut door keeps its message to itself.
        l.use("M4");
        EXPECT_FLOAT_EQ(l.playerX(), 3);
        EXPECT_EQ(l.dialogue(), "") << c.zone;
        // Out of the zone, the flags drop 0.2 s later.
        l.tapAt(-2, kPlayerY);
        l.t.seconds(2);
        EXPECT_FALSE(l.player().playerIsInDialogue);
        EXPECT_FALSE(l.player().playerisInDialogueTrigger);

        ContactLevel opened;
        opened.flags().*c.openedBy = true;
        opened.load({{c.zone, "DialogueTrigger", 2, 4}});
        opened.tapAt(2, kPlayerY);
        opened.t.seconds(1);
        EXPECT_EQ(opened.dialogue(), "") << c.zone;
        EXPECT_TRUE(opened.player().playerisInDialogueTrigger);
        EXPECT_FALSE(opened.player().playerIsInDialogue);
    }
}

TEST(PlayerContacts, BlueprintsGiveTheirLevelOrStartTheirMinigameOnce) {
    struct Case {
        const char* blueprint;
        HackLevel hack;
        SecurityLevel security;
        int minigame;
        const char* dialogue;
    } cases[] = {
        {"B-I Nível 1", HackLevel::Level_1, SecurityLevel::Level_0, 0, "Diálogo do blueprint do inimigo"},
        {"B-I Nível 2", HackLevel::Level_0, SecurityLevel::Level_0, 1, ""},
        {"B-S Nível 1", HackLevel::Level_0, SecurityLevel::Level_0, 2, ""},
        {"B-S Nível 2", HackLevel::Level_0, SecurityLevel::Level_2, 0, ""},
        {"Blueprint", HackLevel::Level_0, SecurityLevel::Level_0, 0, ""},
    };
    for (const Case& c : cases) {
        ContactLevel l;
        l.load({{c.blueprint, "Blueprint"}});
        l.use(c.blueprint, 1.5);
        EXPECT_EQ(l.e().log().count("Entrou no BluePrint"), 1) << c.blueprint;
        EXPECT_EQ(l.dialogue(), c.dialogue) << c.blueprint;
        EXPECT_EQ(l.hub().hackLVL, c.hack) << c.blueprint;
        EXPECT_EQ(l.player().hackLVL, c.hack) << c.blueprint;
        EXPECT_EQ(l.hub().securityLVL, c.security) << c.blueprint;
        EXPECT_EQ(l.player().securityLVL, c.security) << c.blueprint;
        l.t.seconds(1.1);
        EXPECT_EQ(l.hub().isMinigameRunning(), c.minigame != 0) << c.blueprint;
        EXPECT_EQ(l.object("Minigame 1").activeSelf(), c.minigame == 1) << c.blueprint;
        EXPECT_EQ(l.object("Minigame 2").activeSelf(), c.minigame == 2) << c.blueprint;
    }

    // A completed minigame starts nothing again, but the player still works the blueprint.
    ContactLevel done;
    done.hub().minigame1WasCompleted = true;
    done.load({{"B-I Nível 2", "Blueprint"}});
    done.use("B-I Nível 2", 1.2);
    EXPECT_TRUE(done.player().isInteractingWithObject);
    done.tapAt(-2, kPlayerY);
    done.t.frames(10);
    EXPECT_FLOAT_EQ(done.playerX(), 3);  // frozen
    done.t.seconds(1.2);
    EXPECT_FALSE(done.hub().isMinigameRunning());
    EXPECT_FALSE(done.object("Minigame 1").activeSelf());
    done.tapAt(-2, kPlayerY);
    done.t.seconds(0.5);
    EXPECT_LT(done.playerX(), 3);
}

TEST(PlayerContacts, APuzzleTerminalIsSwitchedOnByItsUseAndMayBeUsedAgainAfterItsPause) {
    ContactLevel l;
    Thing terminal{"Terminal 1", "ActionObjectPuzzle"};
    terminal.components.push_back({{"type", "TerminalPuzzleItem"}});
    l.load({terminal});
    l.use("Terminal 1");
    auto* item = l.object("Terminal 1").getComponent<TerminalPuzzleItem>();
    EXPECT_TRUE(item->TerminalIsOn);
    EXPECT_EQ(l.e().log().count("ENTROU NO TERMINAL DO TERMINAL PUZZLE ITEM"), 1);
    EXPECT_FALSE(l.player().isInCollisionWithInteractingObject);
    item->TurnOffTerminal();
    // A new tap, standing where it is, switches it on again once the pause is over.
    l.use("Terminal 1", 1);
    EXPECT_TRUE(item->TerminalIsOn);
    EXPECT_EQ(l.e().log().count("ENTROU NO TERMINAL DO TERMINAL PUZZLE ITEM"), 2);
}

}  // namespace

namespace {

constexpr const char* kLockedSound = "RODOU O SOM DA PORTA FECHADA";

/// The last clip the player's sound effects played.
std::string playerClip(ContactLevel& l) {
    auto* source = l.player().gameObject().getComponent<engine::AudioSource>();
    return source ? source->clip() : "";
}

TEST(PlayerContactSounds, TheLockedDoorSoundPlaysOnceAndAgainAfterEachNewTapOrVisit) {
    ContactLevel l;
    l.load({{"Porta", "ClosedDoor"}});
    // Nothing has armed the player's one-shot sounds yet: the first arrival is silent.
    l.use("Porta");
    EXPECT_EQ(l.e().log().count(kLockedSound), 0);
    EXPECT_EQ(l.dialogue(), "Diálogo de Porta Fechada Genérica");
    // (while the door's message is on screen, taps are the box's)
    l.endDialogue();
    l.use("Porta", 0.5);  // a new tap, where the player stands
    EXPECT_EQ(l.e().log().count(kLockedSound), 1);
    l.t.seconds(1);  // standing there plays it no more
    EXPECT_EQ(l.e().log().count(kLockedSound), 1);
    l.use("Porta", 0.5);
    EXPECT_EQ(l.e().log().count(kLockedSound), 2);
    // The tap that walks the player away is a tap during the contact: it plays once more; then
    // leaving the area arms it for the next visit.
    l.tapAt(-1, kPlayerY);
    EXPECT_EQ(l.e().log().count(kLockedSound), 3);
    l.t.seconds(2);
    EXPECT_EQ(l.e().log().count(kLockedSound), 3);
    l.use("Porta", 2.5);
    EXPECT_EQ(l.e().log().count(kLockedSound), 4);
}

TEST(PlayerContactSounds, DoorsSoundAsTheyOpenButS1OpensAndRefusesInSilence) {
    struct Case {
        const char* door;
        HackLevel hack;
        bool opens;
        bool sounds;
    } cases[] = {
        {"P1", HackLevel::Level_0, true, true},
        {"S1", HackLevel::Level_1, false, false},
        {"S1", HackLevel::Level_2, true, false},
    };
    for (const Case& c : cases) {
        ContactLevel l;
        l.hub().hackLVL = c.hack;
        Thing door{c.door, "Door"};
        door.door = true;
        door.inAnotherScene = false;
        // Walking out of a zone on the way arms the player's one-shot sounds.
        l.hub().RespawnPosition = {1, kPlayerY};
        l.load({{"Zona", "Untagged", 1, 1}, door});
        l.use(c.door);
        std::string why = std::string(c.door) + " at hack level " + std::string(engine::enumName(c.hack));
        EXPECT_EQ(l.doorOpen(c.door), c.opens) << why;
        EXPECT_EQ(playerClip(l) == "door", c.sounds) << why << ": " << playerClip(l);
        EXPECT_EQ(l.e().log().count(kLockedSound), 0) << why;
        if (!c.opens) {
            EXPECT_EQ(l.dialogue(), "Diálogo de porta trancada do blueprint") << why;
        }
    }
}

}  // namespace
