#pragma once
// What the code expects of the levels, checked on the content: the doors of the scene flow's
// tables, the spawn points beside them, the confiners a door asks for, the text slots the
// language controller copies into, and the object paths the components name. Each check returns
// one line per fault, starting with the scene's name and naming the object, so that a broken
// level fails the test command rather than a play session.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/TestSupport.hpp"

namespace contracts {

using Faults = std::vector<std::string>;

/// The scenes of one content folder, each loaded on its own into a fresh engine (so a reference
/// can only resolve inside its own scene), loaded when first asked for.
class SceneSet {
public:
    explicit SceneSet(std::filesystem::path contentDir);
    /// The catalogue's scene names, in start order.
    const std::vector<std::string>& names() const { return names_; }
    bool has(const std::string& scene) const;
    /// The engine with the scene loaded; null when the scene is not in the catalogue or does not
    /// load (loadError() tells why).
    engine::Engine* scene(const std::string& scene);
    std::string loadError(const std::string& scene);
    const std::filesystem::path& contentDir() const { return dir_; }

private:
    struct Loaded {
        std::unique_ptr<testing_support::TestEngine> engine;
        bool ok = false;
        std::string error;
    };
    Loaded& load(const std::string& scene);
    std::filesystem::path dir_;
    std::vector<std::string> names_;
    std::map<std::string, Loaded> loaded_;
};

/// Doors of the tables whose level is built but whose own piece is not there yet (scene, door).
using PendingDoors = std::set<std::pair<std::string, std::string>>;

/// Every door the tables place in one of `scenes` is there, listed in its `Transitions` and of
/// the kind the table means; every door of `Transitions` is a door, and has its row in the
/// tables where the scene flow needs one.
Faults checkDoors(SceneSet& set, const std::vector<std::string>& scenes, const PendingDoors& pending = {});
/// `PlacesToRespawn` has a spawn point for each door of `Transitions`, and none puts the player
/// (the Player template's collider) inside a passage's trigger of the scene it arrives in.
Faults checkSpawns(SceneSet& set, const std::vector<std::string>& scenes,
                   const std::set<std::string>& notBuilt = {});
/// The confiner a scene change asks for by name exists in its target scene, every index the
/// in-scene table gives exists in its scene, and every listed shape is a collider.
Faults checkConfiners(SceneSet& set, const std::vector<std::string>& scenes);
/// Rows of the language controller whose labels belong to a piece of a level still to come
/// (scene, first label).
using PendingLabels = std::set<std::pair<std::string, int>>;

/// Every label, dialogue trigger, info text and text-asset entry the language controller's rows
/// copy exists in its scene, with the counts the rows copy. The dialogue and info rows of the
/// scenes in `linesToCome` wait for their triggers and info texts to be placed.
Faults checkTextSlots(SceneSet& set, const std::vector<std::string>& scenes, const PendingLabels& pending = {},
                      const std::set<std::string>& linesToCome = {});
/// Each scene loads on its own, no reference of its file (or of a template) is left empty, and
/// the fields that name an object by a plain string path find one.
Faults checkReferences(SceneSet& set, const std::vector<std::string>& scenes);
Faults checkTemplateReferences(SceneSet& set);

/// True when the scene has no level yet: no door and no confiner controller.
bool isShell(SceneSet& set, const std::string& scene);

}  // namespace contracts
