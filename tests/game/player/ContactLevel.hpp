#pragma once
// A small level for the player's contacts: the shipped hub, player and dialogue box, a camera,
// the interpreter, a floor, the scene controller and, a few units right of the player, the things
// a test puts there (terminals, doors, warning zones, blueprints), each standing on the floor with
// a trigger area. Every dialogue the contacts may ask for is there, one sentence long, and may
// repeat. The camera shows 72 pixels a unit with the world's origin at the screen's centre.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

namespace contact_level {

using nlohmann::json;

inline constexpr float kFloor = -2.5f;
inline constexpr float kPlayerY = kFloor + 0.8f;

inline const char* const kDialogues[] = {
    "Diálogo de destrancamento do P3",
    "Diálogo de destrancamento do Elevador",
    "Diálogo de uso do terminal",
    "Diálogo do Terminal Servidor",
    "Diálogo de Porta Fechada Genérica",
    "Diálogo de aviso do elevador ou porta P3",
    "Diálogo de aviso da porta fechada",
    "Diálogo de  porta trancada do Terminal Servidor",
    "Diálogo de porta trancada da sala do blueprint",
    "Diálogo de porta trancada do blueprint",
    "Diálogo de aviso da porta blindada",
    "Diálogo de aviso da porta blindada 2",
    "Diálogo de aviso da porta blindada 3",
    "Diálogo do blueprint do inimigo",
    "Diálogo do blueprint do inimigo 2",
    "Diálogo do blueprint da porta blindada",
};

inline json vec(float x, float y) { return json::array({x, y}); }
inline json vec(float x, float y, float z) { return json::array({x, y, z}); }

/// Something on the floor at `x` with a trigger area one unit wide.
struct Thing {
    std::string name;
    std::string tag;
    float x = 3;
    float width = 1;
    /// A door: where it leads (another scene or a place here) and its spawn point.
    bool door = false;
    bool inAnotherScene = true;
    json components = json::array();
};

inline json sceneOf(const std::vector<Thing>& things) {
    json objects = json::array();
    objects.push_back({{"name", "Game"}, {"template", "Game"}});
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"position", vec(0, 0, -10)},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}});
    objects.push_back({{"name", "Input"}, {"components", {{{"type", "InputController"}}}}});
    objects.push_back({{"name", "Ground"},
                       {"tag", "Ground"},
                       {"layer", 10},
                       {"position", vec(0, kFloor - 0.5f)},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", vec(60, 1)}}}}});
    json dialogues = json::array(), list = json::array();
    for (const char* d : kDialogues) {
        list.push_back(std::string("Dialogues/") + d);
        dialogues.push_back({{"name", d},
                             {"tag", "DialogueTrigger"},
                             {"components",
                              {{{"type", "DialogueTrigger"},
                                {"canRepeat", true},
                                {"dialogue", {{"names", {"Vizav"}}, {"sentences", {d}}}}}}}});
    }
    objects.push_back({{"name", "DialogueManager"},
                       {"template", "DialogueBox"},
                       {"components", {{{"type", "DialogueManager"}, {"List_Of_Dialogues", list}}}},
                       {"children", {{{"name", "Dialogues"}, {"children", dialogues}}}}});
    json transitions = json::array(), spawns = json::array();
    for (const Thing& t : things) {
        json o = {{"name", t.name}, {"tag", t.tag}, {"position", vec(t.x, kFloor)}, {"components", t.components}};
        o["components"].push_back(
            {{"type", "BoxCollider2D"}, {"size", vec(t.width, 2.6f)}, {"offset", vec(0, 1.3f)}, {"isTrigger", true}});
        if (t.door) {
            transitions.push_back(t.name);
            spawns.push_back(vec(20 + float(transitions.size()), kPlayerY));
            o["components"].push_back({{"type", "TransitionObject"}, {"isInAnotherScene", t.inAnotherScene}});
            o["components"].push_back({{"type", "Animator"}});
            bool elevator = t.name.starts_with("Elevador");
            o["components"].push_back({{"type", elevator ? "ElevatorAnimationHandler" : "DoorAnimationHandler"}});
        }
        objects.push_back(o);
    }
    objects.push_back({{"name", "SceneManagement"},
                       {"components",
                        {{{"type", "SceneManagementController"},
                          {"Transitions", transitions},
                          {"PlacesToRespawn", spawns},
                          {"P3LightOn", "P3LightOn"},
                          {"P3LightOff", "P3LightOff"}}}}});
    objects.push_back({{"name", "P3LightOn"}});
    objects.push_back({{"name", "P3LightOff"}});
    objects.push_back(
        {{"name", "Minigames"},
         {"components", {{{"type", "MinigameManagement"}, {"minigame1", "Minigame 1"}, {"minigame2", "Minigame 2"}}}}});
    objects.push_back({{"name", "Minigame 1"}, {"active", false}});
    objects.push_back({{"name", "Minigame 2"}, {"active", false}});
    objects.push_back({{"name", "Player"}, {"template", "Player"}});
    return {{"objects", objects}};
}

struct ContactLevel {
    testing_support::TestEngine t{GAME_CONTENT_DIR};

    /// The hub first, so that progress can be set before the level starts.
    ContactLevel() {
        t.loadJson("Boot", {{"objects", {{{"name", "Game"}, {"template", "Game"}}}}});
        hub().RespawnPosition = {0, kPlayerY};
        hub().InitialdialogueWasExecuted = true;
    }
    void load(const std::vector<Thing>& things, const std::string& scene = "Matrix Fase 2 - Corredor Principal") {
        t.loadJson(scene, sceneOf(things));
        t.frames(2);
    }
    engine::Engine& e() { return *t; }
    game::Game& hub() { return *game::Game::find(*t); }
    game::ScenarioData& flags() { return *hub().scenarioData; }
    game::PlayerController& player() { return *t->find("Player")->getComponent<game::PlayerController>(); }
    game::DialogueManager& dialogues() { return *t->find("DialogueManager")->getComponent<game::DialogueManager>(); }
    engine::GameObject& object(const std::string& path) { return *t->findAny(path); }
    float playerX() { return player().transform().position().x; }
    bool doorOpen(const std::string& door) {
        auto* a = object(door).getComponent<engine::Animator>();
        return a && a->getBool("Open");
    }
    /// The dialogue playing now, or "".
    std::string dialogue() { return dialogues().dialogueIsExecuting ? dialogues().nameOfDialogueInExecution : ""; }
    void endDialogue() {
        for (int i = 0; i < 10 && dialogues().dialogueIsExecuting; ++i) dialogues().DisplayNextSentence();
        t.frames(1);
    }

    engine::Vec2 screenOf(float x, float y) { return {640 + 72 * x, 360 + 72 * y}; }
    void tapAt(float x, float y) {
        t->input().queue({engine::InputEvent::Kind::PointerDown, screenOf(x, y)});
        t.frames(1);
        t->input().queue({engine::InputEvent::Kind::PointerUp, screenOf(x, y)});
        t.frames(1);
    }
    /// A tap on the thing's trigger area above the player's head (where the player stands, a tap
    /// on the player is the player's), then time to walk up to it.
    void use(const std::string& thing, double seconds = 2) {
        tapAt(object(thing).transform().position().x, kFloor + 2.2f);
        t.seconds(seconds);
    }
};

}  // namespace contact_level
