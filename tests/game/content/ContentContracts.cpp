/*
 * Checks that the game's content agrees with the tables written into its code: doors, spawn
 * points, confiners, text slots and object references. A check takes its scenes from a SceneSet,
 * which loads a scene the first time it is asked for and keeps it, so the checks share the same
 * loaded engines. Problems come back as sentences in a Faults list, and an empty list means that
 * the content passed. Doors, confiners and text rows are compared starting from the tables, and
 * doors also starting from the scene. Work still to come is named in lists given by the caller,
 * and an entry whose content has since appeared is itself a fault.
 */
#include "game/content/ContentContracts.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "engine/camera/FollowCamera.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/content/SceneBuilder.hpp"
#include "engine/core/ContentError.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/ui/Text.hpp"
#include "game/camera/ConfinerController.hpp"
#include "game/dialogue/DialogueTrigger.hpp"
#include "game/dialogue/InfoTextHandler.hpp"
#include "game/dialogue/LanguageController.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"
#include "game/scenes/SpawnPoint.hpp"
#include "game/scenes/TransitionObject.hpp"

namespace contracts {

using game::SceneManagementController;
namespace scenes = game::scenes;

namespace {

// Where the plan of the levels puts each door of the scene-change table (the table itself only
// says where a door leads).
constexpr std::pair<std::string_view, std::string_view> kDoorHomes[] = {
    {"TutorialDoor", scenes::kTutorial},
    {"Elevador1", scenes::kMainCorridor},
    {"P3", scenes::kMainCorridor},
    {"TransicaoFase02-Parte02", scenes::kMainCorridor},
    {"Elevador1-1", scenes::kElevatorRoom},
    {"P3-1", scenes::kRoomP3},
    {"MachineDoor", scenes::kServerCorridor},
    {"M1", scenes::kMachineRoom},
    {"M4", scenes::kMachineRoom},
};

// Rows of the tables that no level uses: the flight's exit leads nowhere by design, and the
// elevator room's and machine room's tables carry a name that belongs to no door there.
constexpr std::pair<std::string_view, std::string_view> kRowsNoLevelUses[] = {
    {"", "Transição Matrix Parte 1-Corredor"},
    {scenes::kElevatorRoom, "ST-1"},
    {scenes::kMachineRoom, "S3-1"},
};

// An empty scene name in a row stands for every scene. So the flight's exit is passed over
// wherever it is asked about, while "ST-1" is passed over only in the elevator room and would be
// checked anywhere else.
bool noLevelUses(std::string_view scene, std::string_view door) {
    for (auto [s, d] : kRowsNoLevelUses)
        if (d == door && (s.empty() || s == scene)) return true;
    return false;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The %g format drops trailing zeros, so a spawn point reads (118.25, -3.5) in a fault.
std::string vec(engine::Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", double(v.x), double(v.y));
    return buf;
}

// Visits the parent before its children and goes down each branch before the next one. The
// searches below keep their first match, so this order decides which of several objects they
// return.
void forEachObject(engine::GameObject& o, const std::function<void(engine::GameObject&)>& f) {
    f(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) forEachObject(o.child(i), f);
}

void forEachObject(engine::Engine& e, const std::function<void(engine::GameObject&)>& f) {
    for (std::size_t i = 0; i < e.rootCount(); ++i) forEachObject(e.root(i), f);
}

// Compares the object's own name, not its path, so the door is found at any depth. With two
// objects of the same name the earlier one in the walk wins; null means there is none. The walk
// cannot stop early, so the test on found keeps a later match from replacing the first.
engine::GameObject* objectNamed(engine::Engine& e, std::string_view name) {
    engine::GameObject* found = nullptr;
    forEachObject(e, [&](engine::GameObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

// Gives the first component of a type in walk order, or null. The checks use it for controllers
// and so look at one of each kind per scene.
template <class T>
T* first(engine::Engine& e) {
    T* found = nullptr;
    forEachObject(e, [&](engine::GameObject& o) {
        if (!found) found = o.getComponent<T>();
    });
    return found;
}

bool contains(const std::vector<std::string>& v, std::string_view s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Compares the objects themselves, not their names: another object with the same name as a listed
// door does not count as listed.
bool inTransitions(const SceneManagementController& c, const engine::GameObject& door) {
    for (const auto& t : c.Transitions)
        if (t.get() == &door) return true;
    return false;
}

// Tells whether the in-scene table speaks of this scene at all. checkListedDoors asks this first,
// so that a scene without rows is not blamed for a door that has none.
bool hasInSceneRows(std::string_view scene) {
    for (const auto& r : SceneManagementController::inSceneConfiners())
        if (r.scene == scene) return true;
    return false;
}

bool hasInSceneRow(std::string_view scene, std::string_view door) {
    for (const auto& r : SceneManagementController::inSceneConfiners())
        if (r.scene == scene && r.door == door) return true;
    return false;
}

// The table is searched by the door's name alone, without the scene it stands in, so door names
// have to be distinct across scenes for a row to be the right one. Null means that no row names
// the door.
const SceneManagementController::SceneChange* sceneChangeFor(std::string_view door) {
    for (const auto& c : SceneManagementController::sceneChanges())
        if (c.door == door) return &c;
    return nullptr;
}

// The player's own collider, where the game places the player on a spawn point.
std::optional<engine::Rect> playerBoxAt(engine::Engine& e, engine::Vec2 spawn, std::string& error) {
    // The box comes from the Player template itself, so a change to the player's collider changes
    // this check with it. On failure the result is empty and error says why.
    auto data = e.content().templ("Player", error);
    if (!data) return std::nullopt;
    auto player = engine::SceneBuilder::buildTemplate(e, data, error);
    if (!player) return std::nullopt;
    auto* box = player->getComponent<engine::BoxCollider2D>();
    if (!box) {
        error = "the Player template has no BoxCollider2D";
        return std::nullopt;
    }
    // The player has to be moved before the bounds are read, because they are wanted at the spawn
    // point and not where the template stands.
    player->transform().setPosition(engine::Vec3{spawn, 0});
    // A step to either side of the arrival must not carry the player straight back either.
    constexpr float kStep = 0.5f;
    engine::Rect r = box->bounds();
    // Only the sides are widened. A box from 9.5 to 10.5 becomes 9 to 11, while its top and bottom
    // stay as they are.
    r.min.x -= kStep;
    r.max.x += kStep;
    return r;
}

// The passages of a scene: what the player's contact can carry away through a trigger.
std::vector<engine::GameObject*> passagesOf(engine::Engine& e) {
    // Joins two sources: objects that carry a TransitionObject, and entries of Transitions that
    // may lack one. The search before the second push_back keeps a door found both ways from
    // appearing twice, and empty entries are left out.
    std::vector<engine::GameObject*> out;
    forEachObject(e, [&](engine::GameObject& o) {
        if (o.getComponent<game::TransitionObject>()) out.push_back(&o);
    });
    if (auto* c = first<SceneManagementController>(e))
        for (const auto& t : c->Transitions)
            if (t && std::find(out.begin(), out.end(), t.get()) == out.end()) out.push_back(t.get());
    return out;
}

// Goes through all components of a passage, since an object may carry several colliders and any of
// them can be the trigger. Solid and disabled colliders are passed over. Returns the path of the
// first passage touched, or an empty string when the place is free.
std::string triggerHit(engine::Engine& e, const engine::Rect& player) {
    for (engine::GameObject* p : passagesOf(e))
        for (std::size_t i = 0; i < p->componentCount(); ++i)
            if (auto* c = dynamic_cast<engine::Collider*>(&p->component(i)); c && c->isTrigger &&
                                                                            c->enabled() &&
                                                                            c->bounds().overlaps(player))
                return p->path();
    return {};
}

}  // namespace

// --- the scenes ---

SceneSet::SceneSet(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {
    // This engine serves only to read the catalogue and is gone when the constructor ends. The
    // names are copied out, and no scene is loaded yet.
    testing_support::TestEngine t(dir_, "pt");
    for (const auto& entry : t->content().catalogue()) names_.push_back(entry.name);
}

bool SceneSet::has(const std::string& scene) const { return contains(names_, scene); }

// Returns the kept entry for a scene, loading it on the first request. Each scene has an engine of
// its own behind a pointer, so an engine handed out earlier stays valid while another scene loads;
// checkSpawns needs this when it holds the scene of a door and the scene of arrival together.
SceneSet::Loaded& SceneSet::load(const std::string& scene) {
    // The entry is made before loading is tried, so a failure is kept as well: asking again gives
    // the same error without a second attempt.
    auto [it, added] = loaded_.try_emplace(scene);
    Loaded& l = it->second;
    if (!added) return l;
    if (!has(scene)) {
        l.error = "not in the catalogue";
        return l;
    }
    l.engine = std::make_unique<testing_support::TestEngine>(dir_, "pt");
    l.ok = (*l.engine)->loadSceneNow(scene);
    // The last line of the log is taken as the reason for the failure. With an empty log the word
    // "refused" stands in, so a failed load still has some text.
    if (!l.ok) l.error = (*l.engine)->log().lines().empty() ? "refused" : (*l.engine)->log().lines().back().text;
    return l;
}

// Null means that the scene did not load; loadError then gives the reason. Callers must test for
// it before they look into the scene.
engine::Engine* SceneSet::scene(const std::string& scene) {
    Loaded& l = load(scene);
    return l.ok ? l.engine->engine.get() : nullptr;
}

std::string SceneSet::loadError(const std::string& scene) { return load(scene).error; }

// A scene that has neither a door nor a confiner controller. One that does not load is not called
// a shell, since nothing is known about what it holds.
bool isShell(SceneSet& set, const std::string& scene) {
    engine::Engine* e = set.scene(scene);
    if (!e) return false;
    return !first<game::TransitionObject>(*e) && !first<game::ConfinerController>(*e);
}


// --- doors ---

namespace {

// The doors the scene-change table places in `scene`, by the plan of the levels.
std::vector<std::string> sceneChangeDoorsOf(const std::string& scene) {
    // Keeps the order of kDoorHomes. The main corridor, for example, gives Elevador1, P3 and
    // TransicaoFase02-Parte02.
    std::vector<std::string> out;
    for (auto [door, home] : kDoorHomes)
        if (home == scene) out.emplace_back(door);
    return out;
}

// Goes from the scene to the tables: each entry of Transitions must be a real door, and its name
// must have a row of the right kind. An entry that names no object or has no TransitionObject gets
// that one fault only, as the later tests need both.
void checkListedDoors(const std::string& scene, const SceneManagementController& c, Faults& out) {
    const std::string owner = inQuotes(c.gameObject().path());
    for (std::size_t i = 0; i < c.Transitions.size(); ++i) {
        engine::GameObject* door = c.Transitions[i].get();
        if (!door) {
            out.push_back(scene + ": Transitions[" + std::to_string(i) + "] of " + owner + " names no object");
            continue;
        }
        auto* t = door->getComponent<game::TransitionObject>();
        if (!t) {
            out.push_back(scene + ": door " + inQuotes(door->path()) + " in Transitions has no TransitionObject");
            continue;
        }
        if (t->isInAnotherScene && !sceneChangeFor(door->name()))
            out.push_back(scene + ": door " + inQuotes(door->path()) +
                          " leads to another scene, but the scene-change table has no row for " +
                          inQuotes(door->name()));
        // Asked only where the in-scene table has at least one row for the scene. There a door
        // without a row stands out from its neighbours; in a scene with no rows at all, its doors
        // are not faulted.
        if (!t->isInAnotherScene && hasInSceneRows(scene) && !hasInSceneRow(scene, door->name()))
            out.push_back(scene + ": door " + inQuotes(door->path()) +
                          " moves inside the scene, but the in-scene confiner table has no row for " +
                          inQuotes(door->name()) + " here");
    }
}

// Goes the other way, from a table row to the scene: the named door must exist, have a
// TransitionObject and be of the kind the table implies. leadsAway is that kind: true for the
// scene-change table, false for the in-scene one.
void checkPlacedDoor(const std::string& scene, engine::Engine& e, const SceneManagementController* c,
                     std::string_view name, bool leadsAway, const char* table, Faults& out) {
    engine::GameObject* door = objectNamed(e, name);
    const std::string what = scene + ": the door " + inQuotes(name) + " of the " + table;
    if (!door) {
        out.push_back(what + " is not in the scene");
        return;
    }
    auto* t = door->getComponent<game::TransitionObject>();
    if (!t) {
        out.push_back(what + " (" + inQuotes(door->path()) + ") has no TransitionObject");
        return;
    }
    if (!c || !inTransitions(*c, *door)) return;  // reported as a door left out of Transitions
    if (t->isInAnotherScene != leadsAway)
        out.push_back(what + " (" + inQuotes(door->path()) + ") has isInAnotherScene " +
                      (t->isInAnotherScene ? "true" : "false") + ", but the table means the other kind");
}

}  // namespace

// Looks at the doors from three sides: what Transitions lists, what carries a TransitionObject
// without being listed, and what the tables expect to find. A scene that does not load gives one
// fault, and the check goes on with the next.
Faults checkDoors(SceneSet& set, const std::vector<std::string>& scenes, const PendingDoors& pending) {
    Faults out;
    for (const std::string& scene : scenes) {
        engine::Engine* e = set.scene(scene);
        if (!e) {
            out.push_back(scene + ": does not load: " + set.loadError(scene));
            continue;
        }
        auto* c = first<SceneManagementController>(*e);
        if (c) checkListedDoors(scene, *c, out);
        // A door the scene controller does not list is one the player walks through for nothing.
        forEachObject(*e, [&](engine::GameObject& o) {
            if (o.getComponent<game::TransitionObject>() && (!c || !inTransitions(*c, o)))
                out.push_back(scene + ": the door " + inQuotes(o.path()) + " is not listed in Transitions");
        });
        for (const std::string& door : sceneChangeDoorsOf(scene)) {
            // A door still to come may be absent, but once an object of that name exists the entry
            // itself is reported. That keeps the list from hiding the checks on a finished door.
            if (pending.count({scene, door})) {
                if (objectNamed(*e, door))
                    out.push_back(scene + ": the door " + inQuotes(door) +
                                  " is built now: take it off the list of doors still to come");
                continue;
            }
            checkPlacedDoor(scene, *e, c, door, true, "scene-change table", out);
        }
        std::set<std::string_view> seen;
        for (const auto& r : SceneManagementController::inSceneConfiners()) {
            // The table can hold several rows for one door, and insert fails on a repeat, so a
            // door is checked once. The scene is compared first, so only names that belong to this
            // scene enter the set.
            if (r.scene != scene || noLevelUses(scene, r.door) || !seen.insert(r.door).second) continue;
            checkPlacedDoor(scene, *e, c, r.door, false, "in-scene confiner table", out);
        }
    }
    return out;
}

// --- spawn points ---

namespace {

// How many spawn points the scene file itself lists; the rest come from SpawnPoint objects.
std::size_t authoredSpawnCount(engine::Engine& e, const std::string& scene, const SceneManagementController& c) {
    // Reads the scene's file data instead of the loaded controller, whose list holds the added
    // points as well. It looks among the top-level objects for one with the controller's name.
    // Zero, also given when nothing matches, means that every door needs a SpawnPoint object.
    std::string error;
    auto data = e.content().scene(scene, error);
    if (!data || !data->root.contains("objects")) return 0;
    for (const auto& o : data->root["objects"]) {
        if (!o.is_object() || o.value("name", "") != c.gameObject().name() || !o.contains("components")) continue;
        for (const auto& comp : o["components"])
            if (comp.value("type", "") == "SceneManagementController" && comp.contains("PlacesToRespawn") &&
                comp["PlacesToRespawn"].is_array())
                return comp["PlacesToRespawn"].size();
    }
    return 0;
}

// Matches on the door object that the spawn point refers to, not on a name. The first match in the
// walk is returned, or null when the door has none.
const game::SpawnPoint* spawnPointOf(engine::Engine& e, const engine::GameObject& door) {
    const game::SpawnPoint* found = nullptr;
    forEachObject(e, [&](engine::GameObject& o) {
        auto* p = o.getComponent<game::SpawnPoint>();
        if (!found && p && p->door.get() == &door) found = p;
    });
    return found;
}

}  // namespace

// Door i of Transitions belongs with place i of PlacesToRespawn, and everything here rests on that
// pairing. For each pair it works out where the player arrives and whether that place lies on a
// trigger, which could carry the player off again at once.
Faults checkSpawns(SceneSet& set, const std::vector<std::string>& scenes, const std::set<std::string>& notBuilt) {
    Faults out;
    for (const std::string& scene : scenes) {
        engine::Engine* e = set.scene(scene);
        if (!e) {
            out.push_back(scene + ": does not load: " + set.loadError(scene));
            continue;
        }
        auto* c = first<SceneManagementController>(*e);
        if (!c) continue;
        if (c->PlacesToRespawn.size() != c->Transitions.size())
            out.push_back(scene + ": Transitions of " + inQuotes(c->gameObject().path()) + " lists " +
                          std::to_string(c->Transitions.size()) + " doors, but PlacesToRespawn " +
                          std::to_string(c->PlacesToRespawn.size()) + " spawn points");
        // After a difference in length is reported, the pairs that do exist are still checked:
        // with three doors and two places, doors 0 and 1 are.
        std::size_t n = std::min(c->PlacesToRespawn.size(), c->Transitions.size());
        const std::size_t authored = authoredSpawnCount(*e, scene, *c);
        for (std::size_t i = 0; i < n; ++i) {
            engine::GameObject* door = c->Transitions[i].get();
            auto* t = door ? door->getComponent<game::TransitionObject>() : nullptr;
            if (!t) continue;  // the door check reports it
            // Places the file lists itself are taken as given. If it lists two, doors 0 and 1 pass
            // here, and from door 2 on a SpawnPoint object must refer to the door.
            if (i >= authored && !spawnPointOf(*e, *door)) {
                out.push_back(scene + ": the door " + inQuotes(door->path()) +
                              " has no spawn point: none in PlacesToRespawn, no SpawnPoint on the map");
                continue;
            }
            // The place is a position in the scene the player arrives in. For a door that leads
            // away this is another scene, so the triggers must be looked up there and not around
            // the door.
            engine::Engine* arrival = e;
            std::string arrivalName = scene;
            if (t->isInAnotherScene) {
                const auto* change = sceneChangeFor(door->name());
                // Without a row, or with a row whose scene is empty, there is no place of arrival
                // to test. A missing row is already a fault of checkDoors.
                if (!change || change->scene.empty()) continue;
                arrivalName = std::string(change->scene);
                // Scenes the caller names as not built, or that the catalogue does not know, are
                // left alone, since they have no triggers to compare with.
                if (notBuilt.count(arrivalName) || !set.has(arrivalName)) continue;
                arrival = set.scene(arrivalName);
                if (!arrival) continue;  // its own checks report it
            }
            engine::Vec2 spawn = c->PlacesToRespawn[i];
            std::string error;
            auto box = playerBoxAt(*arrival, spawn, error);
            if (!box) {
                out.push_back(arrivalName + ": the player for the spawn points: " + error);
                // Ends the whole check: the same Player template serves every door, so going on
                // would only repeat this fault. The faults found so far are still returned.
                return out;
            }
            std::string hit = triggerHit(*arrival, *box);
            // The fault is filed under the scene of arrival, where the player would touch the
            // trigger. The door's own scene is added only when it is a different one.
            if (!hit.empty())
                out.push_back(arrivalName + ": the spawn point " + vec(spawn) + " of the door " +
                              inQuotes(door->path()) + (arrival == e ? "" : " of " + inQuotes(scene)) +
                              " puts the player within a step of the trigger of " + inQuotes(hit));
        }
    }
    return out;
}

// --- confiners ---

namespace {

const engine::GameObject* confinerNamed(const game::ConfinerController& c, std::string_view name) {
    for (const auto& o : c.List_Of_Confiners)
        if (o && o->name() == name) return o.get();
    return nullptr;
}

}  // namespace

// The two tables ask for confiners in different ways: a scene change by name, a move inside a
// scene by position in List_Of_Confiners. Renaming a shape can therefore break the first, and
// reordering the list changes what the second picks. This check sees an index outside the list,
// but not one that now points at another shape.
Faults checkConfiners(SceneSet& set, const std::vector<std::string>& scenes) {
    Faults out;
    for (const std::string& scene : scenes) {
        engine::Engine* e = set.scene(scene);
        if (!e) {
            out.push_back(scene + ": does not load: " + set.loadError(scene));
            continue;
        }
        auto* c = first<game::ConfinerController>(*e);
        const std::string owner = c ? inQuotes(c->gameObject().path()) : std::string();
        // A missing controller is not a fault by itself. It becomes one below, when a row asks
        // this scene for a confiner.
        if (c)
            for (std::size_t i = 0; i < c->List_Of_Confiners.size(); ++i) {
                const engine::GameObject* shape = c->List_Of_Confiners[i].get();
                if (!shape)
                    out.push_back(scene + ": List_Of_Confiners[" + std::to_string(i) + "] of " + owner +
                                  " names no object");
                else if (!shape->getComponent<engine::Collider>())
                    out.push_back(scene + ": the confiner " + inQuotes(shape->path()) + " has no collider");
            }
        for (const auto& change : SceneManagementController::sceneChanges()) {
            // The scene in a row is the one the door leads to, so the confiner is looked for where
            // the player arrives, not where the door stands.
            if (change.scene != scene) continue;
            if (!c)
                out.push_back(scene + ": no ConfinerController, but the door " + inQuotes(change.door) +
                              " asks for the confiner " + inQuotes(change.confiner));
            else if (!confinerNamed(*c, change.confiner))
                out.push_back(scene + ": no confiner named " + inQuotes(change.confiner) + " in List_Of_Confiners of " +
                              owner + ", which the door " + inQuotes(change.door) + " asks for");
        }
        for (const auto& r : SceneManagementController::inSceneConfiners()) {
            if (r.scene != scene || noLevelUses(scene, r.door)) continue;
            if (!c)
                out.push_back(scene + ": no ConfinerController, but the door " + inQuotes(r.door) +
                              " asks for confiner " + std::to_string(r.index));
            else if (std::size_t(r.index) >= c->List_Of_Confiners.size())
                out.push_back(scene + ": the door " + inQuotes(r.door) + " asks for confiner " + std::to_string(r.index) +
                              ", but List_Of_Confiners of " + owner + " has " +
                              std::to_string(c->List_Of_Confiners.size()));
        }
    }
    return out;
}

// --- text slots ---

namespace {

// Used for rows still to come: true once the slot of the last label exists and the asset has a
// file name. It does not ask whether the slots are filled; checkUiRow does that after the row has
// been taken off the pending list.
bool rowIsThere(const game::LanguageController& lc, const game::LanguageController::UiTextRow& row) {
    return std::size_t(row.lastLabel) < lc.Dialogues.size() && std::size_t(row.asset) < lc.bilingualTexts.size() &&
           !lc.bilingualTexts[std::size_t(row.asset)].empty();
}

}  // namespace

namespace {

// The asset a row reads, with at least `needed` entries in both languages.
void checkAsset(const std::string& who, engine::Engine& e, const game::LanguageController& lc, int asset,
                std::size_t needed, const std::string& what, Faults& out) {
    if (std::size_t(asset) >= lc.bilingualTexts.size() || lc.bilingualTexts[std::size_t(asset)].empty()) {
        out.push_back(who + "bilingualTexts[" + std::to_string(asset) + "] is missing (" + what + " take its texts)");
        return;
    }
    const std::string& file = lc.bilingualTexts[std::size_t(asset)];
    game::BilingualText text;
    // The log is cleared so that its last line, used as the fault below, belongs to this file and
    // not to an earlier message. This relies on loadBilingualText logging a line whenever it
    // returns false.
    e.log().clear();
    if (!game::LanguageController::loadBilingualText(e, file, text)) {
        out.push_back(who + e.log().lines().back().text);
        return;
    }
    // The two languages are tested apart, so a fault names the list that is too short, and both
    // can be reported for one file.
    for (auto [list, lines] : {std::pair{"BR_texts", &text.BR_texts}, std::pair{"EN_texts", &text.EN_texts}})
        if (lines->size() < needed)
            out.push_back(who + file + " has " + std::to_string(lines->size()) + " entries in " + list + ", but " +
                          what + " take " + std::to_string(needed));
    // A difference in length is a fault even when both lists are long enough: 12 and 14 entries
    // are reported although only 10 are needed.
    if (text.BR_texts.size() != text.EN_texts.size())
        out.push_back(who + file + ": BR_texts and EN_texts differ in length");
}

// Checks the labels that take the texts and then the file that gives them. Both ends of the label
// range are included, and all missing labels go into one fault.
void checkUiRow(const std::string& who, engine::Engine& e, const game::LanguageController& lc,
                const game::LanguageController::UiTextRow& row, Faults& out) {
    const std::string labels = "labels " + std::to_string(row.firstLabel) + "-" + std::to_string(row.lastLabel);
    std::string missing;
    for (int k = row.firstLabel; k <= row.lastLabel; ++k)
        if (std::size_t(k) >= lc.Dialogues.size() || !lc.Dialogues[std::size_t(k)])
            missing += (missing.empty() ? "" : ", ") + std::to_string(k);
    if (!missing.empty()) out.push_back(who + "no label in Dialogues at " + missing + " (" + labels + " take texts)");
    // The file must reach the last entry used, not just hold as many as there are labels. With
    // firstEntry 4 and labels 10 to 12, entries 4, 5 and 6 are read, so 4 + 12 - 10 + 1 = 7 are
    // needed.
    checkAsset(who, e, lc, row.asset, std::size_t(row.firstEntry + row.lastLabel - row.firstLabel + 1), labels, out);
}

// A row fills either a dialogue trigger or an info text, and its kind decides which list the index
// belongs to. The lists on the target must already have room for the row's count.
void checkLinesRow(const std::string& who, engine::Engine& e, const game::LanguageController& lc,
                   const game::LanguageController::LinesRow& row, Faults& out) {
    using Kind = game::LanguageController::LinesRow::Kind;
    const bool trigger = row.kind == Kind::DialogueTrigger;
    const std::string list = trigger ? "dialogueTriggers" : "infoTexts";
    const std::string place = list + "[" + std::to_string(row.index) + "]";
    // Stays null when the index is past the end of its list or the entry there is empty; both are
    // reported as missing.
    const engine::Component* target = nullptr;
    // A dialogue has two lists to measure, an info text only one. With a count of 5, a trigger
    // with 5 sentences and 4 speakers gives one fault, for the speakers. Longer lists pass.
    std::vector<std::pair<const char*, std::size_t>> counts;
    if (trigger && std::size_t(row.index) < lc.dialogueTriggers.size() && lc.dialogueTriggers[row.index]) {
        const auto& d = lc.dialogueTriggers[row.index]->dialogue;
        target = lc.dialogueTriggers[row.index].get();
        counts = {{"sentences", d.sentences.size()}, {"speakers", d.names.size()}};
    } else if (!trigger && std::size_t(row.index) < lc.infoTexts.size() && lc.infoTexts[row.index]) {
        target = lc.infoTexts[row.index].get();
        counts = {{"lines", lc.infoTexts[row.index]->info.Text.size()}};
    }
    const std::string takes = std::to_string(row.count) + (trigger ? " sentences" : " lines");
    if (!target) {
        out.push_back(who + place + " is missing (it takes " + takes + ")");
        return;
    }
    const std::string named = place + " (" + inQuotes(target->gameObject().path()) + ")";
    for (auto [what, n] : counts)
        if (n < std::size_t(row.count))
            out.push_back(who + named + " has " + std::to_string(n) + " " + what + ", but takes " + takes);
    checkAsset(who, e, lc, row.asset, std::size_t(row.count), named, out);
}

}  // namespace

// Checks the rows for labels and the rows for dialogue lines scene by scene. Labels still to come
// are named by scene and first label, whereas linesToCome sets aside all the line rows of a scene.
Faults checkTextSlots(SceneSet& set, const std::vector<std::string>& scenes, const PendingLabels& pending,
                      const std::set<std::string>& linesToCome) {
    Faults out;
    for (const std::string& scene : scenes) {
        engine::Engine* e = set.scene(scene);
        if (!e) {
            out.push_back(scene + ": does not load: " + set.loadError(scene));
            continue;
        }
        auto* lc = first<game::LanguageController>(*e);
        const std::string who =
            scene + ": LanguageController" + (lc ? " on " + inQuotes(lc->gameObject().path()) : std::string()) + ": ";
        bool hasRows = false;
        for (const auto& row : game::LanguageController::uiTextRows()) {
            if (row.scene != scene) continue;
            // Set before the controller is tested, so that a scene with rows but no
            // LanguageController is reported once at the end and not once for each row.
            hasRows = true;
            if (!lc) continue;
            if (!pending.count({scene, row.firstLabel}))
                checkUiRow(who, *e, *lc, row, out);
            else if (rowIsThere(*lc, row))
                out.push_back(who + "labels " + std::to_string(row.firstLabel) + "-" + std::to_string(row.lastLabel) +
                              " are there now: take them off the list of labels still to come");
        }
        const bool linesLater = linesToCome.count(scene) > 0;
        if (linesLater && lc && (!lc->dialogueTriggers.empty() || !lc->infoTexts.empty()))
            out.push_back(who + "it lists dialogue triggers or info texts now: take the scene off the list of those "
                                "still to come");
        for (const auto& row : game::LanguageController::linesRows()) {
            // Rows set aside do not set hasRows either, so a scene whose only rows are lines still
            // to come may lack a LanguageController.
            if (row.scene != scene || linesLater) continue;
            hasRows = true;
            if (lc) checkLinesRow(who, *e, *lc, row, out);
        }
        if (hasRows && !lc) out.push_back(scene + ": no LanguageController, but the language controller's rows name it");
    }
    return out;
}

// --- references ---

namespace {

enum class RefKind { None, One, List };

// Sorts a field by whether it refers to an object or component, and whether it holds one or a
// list. Other fields give None and are not examined.
RefKind refKind(const engine::FieldInfo& field) {
    using engine::FieldKind;
    if (field.shape.kind != FieldKind::ObjectRef && field.shape.kind != FieldKind::ComponentRef) return RefKind::None;
    return field.shape.list ? RefKind::List : RefKind::One;
}

bool emptyPath(const engine::Json& j) { return j.is_null() || (j.is_string() && j.get<std::string>().empty()); }

// Works on the data as written, so it can also check templates that are never built. The path
// grows on the way down, as in "Parent/Child", and tells the reader of a fault where the object
// is.
void checkObjectJson(const std::string& where, const engine::Json& o, const std::string& parentPath, Faults& out) {
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) return;
    std::string path = parentPath.empty() ? o["name"].get<std::string>() : parentPath + "/" + o["name"].get<std::string>();
    if (o.contains("components") && o["components"].is_array())
        for (const auto& comp : o["components"]) {
            if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string()) continue;
            const engine::TypeInfo* type = engine::TypeRegistry::instance().find(comp["type"].get<std::string>());
            if (!type) continue;  // the loader refuses it
            // Only keys that are present are looked at, so a reference left out is no fault;
            // writing one with an empty path is. Keys the type does not know as fields are passed
            // over.
            for (auto it = comp.begin(); it != comp.end(); ++it) {
                const engine::FieldInfo* field = type->field(it.key());
                if (!field) continue;
                RefKind kind = refKind(*field);
                const std::string name = where + ": object " + inQuotes(path) + ": " + type->name + "." + it.key();
                // A single reference set to null is accepted, and only an empty string is
                // reported. Inside a list, below, null and the empty string both count as empty.
                if (kind == RefKind::One && it->is_string() && emptyPath(*it))
                    out.push_back(name + " names no object (an empty path)");
                if (kind == RefKind::List && it->is_array())
                    for (std::size_t i = 0; i < it->size(); ++i)
                        if (emptyPath((*it)[i]))
                            out.push_back(name + "[" + std::to_string(i) + "] names no object (an empty path)");
            }
        }
    if (o.contains("children") && o["children"].is_array())
        for (const auto& child : o["children"]) checkObjectJson(where, child, path, out);
}

// Fields that name an object by a plain string path, looked up while the game runs.
void checkStringPaths(const std::string& scene, engine::Engine& e, Faults& out) {
    // Needs the loaded scene, because the name is looked up among its objects. An empty name means
    // that the camera asks for no shape; any other must lead to an object with a collider.
    forEachObject(e, [&](engine::GameObject& o) {
        auto* cam = o.getComponent<engine::FollowCamera>();
        if (!cam || cam->boundingShapeName.empty()) return;
        engine::GameObject* shape = e.findAny(cam->boundingShapeName);
        if (!shape || !shape->getComponent<engine::Collider>())
            out.push_back(scene + ": object " + inQuotes(o.path()) + ": FollowCamera.boundingShapeName " +
                          inQuotes(cam->boundingShapeName) + " names no object with a collider");
    });
}

}  // namespace

// Joins two views of a scene: the file's data, where empty paths can be seen, and the loaded
// objects, where a name kept as plain text can be looked up.
Faults checkReferences(SceneSet& set, const std::vector<std::string>& scenes) {
    Faults out;
    for (const std::string& scene : scenes) {
        engine::Engine* e = set.scene(scene);
        if (!e) {
            out.push_back(scene + ": does not load on its own: " + set.loadError(scene));
            continue;
        }
        std::string error;
        auto data = e->content().scene(scene, error);
        if (data && data->root.contains("objects"))
            for (const auto& o : data->root["objects"]) checkObjectJson(scene, o, "", out);
        checkStringPaths(scene, *e, out);
    }
    return out;
}

// Covers the templates, which checkReferences does not read. It makes an engine of its own to
// fetch them and loads no scene.
Faults checkTemplateReferences(SceneSet& set) {
    Faults out;
    testing_support::TestEngine t(set.contentDir(), "pt");
    std::error_code ec;
    // With an error code passed in, a folder that cannot be opened gives an empty walk instead of
    // an exception.
    for (const auto& f : std::filesystem::directory_iterator(set.contentDir() / "templates", ec)) {
        if (f.path().extension() != ".json") continue;
        std::string name = f.path().stem().string(), error;
        auto data = t->content().templ(name, error);
        // A template that cannot be read is a fault of its own, and the walk goes on to the next
        // file.
        if (!data) {
            out.push_back("template " + inQuotes(name) + ": " + error);
            continue;
        }
        // Not built alone: a frame template's references point into the scene that copies it.
        checkObjectJson("template " + inQuotes(name), data->root, "", out);
    }
    return out;
}

}  // namespace contracts
