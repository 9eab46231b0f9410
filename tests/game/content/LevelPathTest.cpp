// The plan of the virtual world holds for the shipped levels: starting in the Tutorial, a player
// who walks through every open door and uses every terminal, blueprint, puzzle and equipment he
// can reach opens every gate of the path and arrives at the door of "Matrix Fase 3". Where a door
// leads, where its spawn point puts the player and which confiner fences the camera there must
// agree; nothing the player must use may stand behind a wall or a shut armored door.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/Collider.hpp"
#include "game/camera/ConfinerController.hpp"
#include "game/content/ContentContracts.hpp"
#include "game/core/Game.hpp"
#include "game/minigames/MinigameManagement.hpp"
#include "game/minigames/Puzzle.hpp"
#include "game/minigames/TerminalPuzzleHandler.hpp"
#include "game/minigames/TerminalPuzzleItem.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"
#include "game/scenes/TransitionObject.hpp"

namespace scenes = game::scenes;
using contracts::SceneSet;

namespace {

/// What the player has opened so far.
struct Progress {
    std::set<std::string> gates;  // flag names, and "hack 1", "hack 2"
    bool has(const std::string& g) const { return gates.count(g) > 0; }
};

/// The gate a door needs, by the door's name (the player's door table); empty: none.
std::string gateOfDoor(const std::string& door) {
    static const std::map<std::string, std::string> gates = {
        {"P3", "P3_Lab"},         {"Elevador1", "Elevator1"},  {"Elevador1-1", "Elevator1"},
        {"SecretDoor", "PuzzleDoor"}, {"TutorialDoor", "tutorialDoor"}, {"M4", "DoorToPhase03"},
        {"ES-1", "ArmoredDoorLevel1"}, {"S1", "hack 2"},
    };
    auto it = gates.find(door);
    return it == gates.end() ? "" : it->second;
}

/// What using a thing opens, by its name; the minigames' blueprints open theirs once solved.
std::vector<std::string> gatesOfThing(const std::string& name) {
    static const std::map<std::string, std::vector<std::string>> opens = {
        {"TutorialComputer", {"tutorialDoor"}},      {"TerminalSalaP2", {"P3_Lab"}},
        {"TerminalSalaL2", {"Elevator1"}},           {"Terminal Servidor", {"DoorToPhase03"}},
        {"B-I Nível 1", {"hack 1"}},                 {"B-I Nível 2", {"hack 2"}},
        {"B-S Nível 1", {"ArmoredDoorLevel1", "security 1"}}, {"B-S Nível 2", {"security 2"}},
    };
    auto it = opens.find(name);
    return it == opens.end() ? std::vector<std::string>{} : it->second;
}

struct Span {
    float min, max;
    bool contains(float x) const { return x >= min && x <= max; }
};

Span spanOf(engine::GameObject& o) {
    if (auto* c = o.getComponent<engine::Collider>()) {
        engine::Rect r = c->bounds();
        return {r.min.x, r.max.x};
    }
    float x = o.transform().position().x;
    return {x, x};
}

void forEachObject(engine::GameObject& o, const std::function<void(engine::GameObject&)>& f) {
    f(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) forEachObject(o.child(i), f);
}
void forEachObject(engine::Engine& e, const std::function<void(engine::GameObject&)>& f) {
    for (std::size_t i = 0; i < e.rootCount(); ++i) forEachObject(e.root(i), f);
}

struct Door {
    std::string name, path;
    int area = -1;
    float x = 0;
    std::string toScene;  // empty: inside the scene
    float arrivalX = 0;
};

struct Thing {
    std::string name, path;
    int area = -1;
    float x = 0;
    std::vector<std::string> opens;
    std::string needs;  // a gate the thing needs besides being reached
};

/// One level as the player meets it: its areas (the confiner shapes), its doors, the things
/// that open gates, and the spans behind armored doors that their gate opens.
struct Level {
    std::string scene;
    std::vector<Span> areas;
    std::vector<Door> doors;
    std::vector<Thing> things;
    std::vector<std::pair<Span, std::string>> armored;  // zone, gate
    std::vector<Span> walls;                            // OutOfArea zones for good

    int areaOf(float x) const {
        int best = -1;
        for (std::size_t i = 0; i < areas.size(); ++i)
            if (areas[i].contains(x) && (best < 0 || areas[i].max - areas[i].min < areas[best].max - areas[best].min))
                best = int(i);
        return best;
    }
    /// Why x cannot be walked to with this progress; empty when it can.
    std::string blocked(float x, const Progress& p) const {
        for (const auto& [zone, gate] : armored)
            if (zone.contains(x) && !p.has(gate)) return "behind an armored door (" + gate + ")";
        for (const Span& w : walls)
            if (w.contains(x)) return "inside a wall's zone";
        return "";
    }
};

Level read(SceneSet& set, const std::string& scene, std::vector<std::string>& faults) {
    Level l;
    l.scene = scene;
    engine::Engine* e = set.scene(scene);
    if (!e) {
        faults.push_back(scene + ": does not load: " + set.loadError(scene));
        return l;
    }
    auto* flow = e->findFirst<game::SceneManagementController>();
    auto* confiners = e->findFirst<game::ConfinerController>();
    if (!flow || !confiners) {
        faults.push_back(scene + ": no scene controller with a confiner controller");
        return l;
    }
    for (auto& shape : confiners->List_Of_Confiners) l.areas.push_back(shape ? spanOf(*shape) : Span{0, -1});
    for (std::size_t i = 0; i < flow->Transitions.size() && i < flow->PlacesToRespawn.size(); ++i) {
        engine::GameObject* o = flow->Transitions[i].get();
        if (!o) continue;
        Door d;
        d.name = o->name();
        d.path = o->path();
        d.x = o->transform().position().x;
        d.area = l.areaOf(d.x);
        d.arrivalX = flow->PlacesToRespawn[i].x;
        if (auto* t = o->getComponent<game::TransitionObject>(); t && t->isInAnotherScene)
            for (const auto& c : game::SceneManagementController::sceneChanges())
                if (c.door == d.name) d.toScene = std::string(c.scene);
        if (d.area < 0) faults.push_back(scene + ": the door \"" + d.path + "\" stands in no confiner's area");
        l.doors.push_back(d);
    }
    const bool minigame1 = [&] {
        auto* m = e->findFirst<game::MinigameManagement>();
        return m && m->minigame1 && m->minigame1->getComponentInChildren<game::Puzzle>();
    }();
    const bool minigame2 = [&] {
        auto* m = e->findFirst<game::MinigameManagement>();
        return m && m->minigame2 && m->minigame2->getComponentInChildren<game::Puzzle>();
    }();
    forEachObject(*e, [&](engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        const std::string& name = o.name();
        if (o.compareTag("OutOfArea")) {
            static const std::map<std::string, std::string> armored = {{"OutOfArea_ArmoredDoor1", "ArmoredDoorLevel1"},
                                                                       {"OutOfArea_ArmoredDoor2", "ArmoredDoorLevel2"},
                                                                       {"OutOfArea_ArmoredDoor3", "ArmoredDoorLevel3"}};
            if (auto it = armored.find(name); it != armored.end()) l.armored.push_back({spanOf(o), it->second});
            else l.walls.push_back(spanOf(o));
            return;
        }
        Thing t;
        t.name = name;
        t.path = o.path();
        t.x = o.transform().position().x;
        t.area = l.areaOf(t.x);
        if (o.compareTag("ActionObject") || o.compareTag("Blueprint")) {
            t.opens = gatesOfThing(name);
            if ((name == "B-I Nível 2" && !minigame1) || (name == "B-S Nível 1" && !minigame2))
                faults.push_back(scene + ": \"" + t.path + "\" starts a minigame the scene has no pieces for");
        } else if (o.compareTag("ExplosionEquipment")) {
            // Blown up by a steered guard: it needs the hack's second level and a guard in its area.
            if (name == "ArmoredDoorEquipment-2") t.opens = {"ArmoredDoorLevel2"};
            if (name == "ArmoredDoorEquipment-3") t.opens = {"ArmoredDoorLevel3"};
            t.needs = "hack 2";
            bool guard = false;
            forEachObject(*e, [&](engine::GameObject& g) {
                if (g.activeInHierarchy() && g.compareTag("Enemy") && l.areaOf(g.transform().position().x) == t.area)
                    guard = true;
            });
            if (!guard) faults.push_back(scene + ": no guard shares the area of \"" + t.path + "\"");
        } else if (auto* h = o.getComponent<game::TerminalPuzzleHandler>()) {
            // The puzzle's terminals: reaching them all (in the order they ask for) opens the door.
            if (h->list_of_Terminal.size() < 3) faults.push_back(scene + ": the terminal puzzle has fewer than three terminals");
            for (auto& item : h->list_of_Terminal) {
                if (!item) continue;
                Thing p;
                p.name = item->gameObject().name();
                p.path = item->gameObject().path();
                p.x = item->transform().position().x;
                p.area = l.areaOf(p.x);
                p.opens = {"PuzzleDoor"};
                l.things.push_back(p);
            }
            return;
        }
        if (!t.opens.empty()) {
            if (t.area < 0) faults.push_back(scene + ": \"" + t.path + "\" stands in no confiner's area");
            l.things.push_back(t);
        }
    });
    return l;
}

TEST(LevelPath, FromTheTutorialEveryGateOpensAndTheWayLeadsToTheFinale) {
    SceneSet set(GAME_CONTENT_DIR);
    std::vector<std::string> faults;
    const std::vector<std::string> chain = {std::string(scenes::kTutorial),     std::string(scenes::kMainCorridor),
                                            std::string(scenes::kRoomP3),       std::string(scenes::kElevatorRoom),
                                            std::string(scenes::kServerCorridor), std::string(scenes::kMachineRoom)};
    std::map<std::string, Level> levels;
    for (const auto& s : chain) levels[s] = read(set, s, faults);

    // Every door: the spawn point lies in the area the camera is fenced into on arrival.
    for (auto& [scene, l] : levels)
        for (const Door& d : l.doors) {
            const Level* target = d.toScene.empty() ? &l : (levels.count(d.toScene) ? &levels[d.toScene] : nullptr);
            if (!target) continue;
            int arrival = target->areaOf(d.arrivalX);
            if (arrival < 0) {
                faults.push_back(scene + ": the spawn point of \"" + d.path + "\" lies in no area of " + target->scene);
                continue;
            }
            if (d.toScene.empty())
                for (const auto& r : game::SceneManagementController::inSceneConfiners())
                    if (r.scene == scene && r.door == d.name && r.index != arrival) {
                        faults.push_back(scene + ": \"" + d.path + "\" fences the camera into confiner " +
                                         std::to_string(r.index) + ", but its spawn point lies in confiner " +
                                         std::to_string(arrival));
                        break;
                    }
            if (d.toScene == scenes::kServerCorridor && d.name == "M1" && arrival != 3)
                faults.push_back(scene + ": \"M1\" brings the player into the server corridor's confiner " +
                                 std::to_string(arrival) + ", not its fourth");
        }

    // Walk the world until nothing more opens.
    Progress p;
    // A new game starts the Tutorial at (-2.72, -0.55).
    Level& tutorial = levels[std::string(scenes::kTutorial)];
    std::set<std::pair<std::string, int>> reached = {{tutorial.scene, tutorial.areaOf(-2.72f)}};
    bool finale = false;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto [scene, area] : std::set(reached)) {
            Level& l = levels[scene];
            for (const Thing& t : l.things) {
                if (t.area != area || !l.blocked(t.x, p).empty() || (!t.needs.empty() && !p.has(t.needs))) continue;
                for (const auto& g : t.opens) grew |= p.gates.insert(g).second;
            }
            for (const Door& d : l.doors) {
                if (d.area != area || !l.blocked(d.x, p).empty()) continue;
                if (std::string g = gateOfDoor(d.name); !g.empty() && !p.has(g)) continue;
                if (d.toScene == scenes::kFinale) finale = true;
                const Level* target = d.toScene.empty() ? &l : (levels.count(d.toScene) ? &levels[d.toScene] : nullptr);
                if (!target) continue;
                grew |= reached.insert({target->scene, target->areaOf(d.arrivalX)}).second;
            }
        }
    }
    for (const char* gate : {"tutorialDoor", "hack 1", "ArmoredDoorLevel1", "security 1", "P3_Lab", "Elevator1",
                             "hack 2", "PuzzleDoor", "security 2", "DoorToPhase03", "ArmoredDoorLevel2",
                             "ArmoredDoorLevel3"})
        if (!p.has(gate)) faults.push_back(std::string("the gate ") + gate + " never opens");
    for (auto& [scene, l] : levels)
        for (std::size_t a = 0; a < l.areas.size(); ++a)
            if (!reached.count({scene, int(a)})) faults.push_back(scene + ": area " + std::to_string(a) + " is never reached");
    // Nothing of the path lies where the player can never walk, whatever he opened.
    for (auto& [scene, l] : levels) {
        for (const Thing& t : l.things)
            if (std::string why = l.blocked(t.x, p); !why.empty()) faults.push_back(scene + ": \"" + t.path + "\" is " + why);
        for (const Door& d : l.doors)
            if (std::string why = l.blocked(d.x, p); !why.empty()) faults.push_back(scene + ": \"" + d.path + "\" is " + why);
    }
    if (!finale) faults.push_back("the door to \"Matrix Fase 3\" is never reached open");
    std::string all;
    for (const auto& f : faults) all += "\n  " + f;
    EXPECT_EQ(all, "");
}

}  // namespace
