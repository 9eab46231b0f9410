#pragma once
// Builds scene objects from a parsed scene or template file, without any callbacks: the objects
// are handed to the engine, which attaches them to the live scene. Any content problem (unknown
// type, field, enum value or path) fails the whole build with the file and the object named.
//
// An object entry may name a "template": the template's object is built under the entry's name,
// then the entry applies onto it: its fields set, its components merged by type, and each of its
// "children" that names an existing child of the template, or a path to one ("Panel/Title"),
// applied onto that child by the same rule; any other child is added. A path that names no
// child is refused; a plain name that matches none is a new child.
//
// An object entry may name a "map" (a content path to a Tiled map): the map's object layers
// become its children, as MapObjects.hpp describes, before the entry's own "children" apply
// onto them by the rule above.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/ContentError.hpp"
#include "engine/core/FieldCodec.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/SceneSource.hpp"

namespace engine {

class Engine;
class GameObject;

class SceneBuilder : public SceneBuild {
public:
    SceneBuilder(Engine& engine, std::shared_ptr<const SceneData> data);

    /// Number of root objects a scene file lists (1 for a template).
    std::size_t rootCount() const override;
    std::size_t built() const override { return next_; }
    /// Builds up to `count` more roots. False (with error()) on a content problem.
    bool buildSome(std::size_t count) override;
    /// Resolves references between objects. False (with error()) when one is broken.
    bool finish() override;
    std::vector<std::unique_ptr<GameObject>> take() override { return std::move(roots_); }
    const std::string& error() const override { return error_; }

    /// Builds a template's object in one go.
    static std::unique_ptr<GameObject> buildTemplate(Engine& engine, std::shared_ptr<const SceneData> data,
                                                     std::string& error);

private:
    /// `asName`: the name the object will carry (a template's root takes its instance's name).
    std::unique_ptr<GameObject> buildObject(const Json& j, int depth, const std::string* asName = nullptr);
    /// `mergeComponents`: components merge by type into those already there (a template's).
    /// `mergeChildren`: a child entry naming an existing child (or a path to one) applies onto it.
    void applyObject(GameObject& o, const Json& j, int depth, bool mergeComponents, bool mergeChildren);
    void applyChild(GameObject& o, const Json& c, int depth, bool mergeChildren);
    void addMapObjects(GameObject& o, const Json& mapPath, int depth);
    void addComponents(GameObject& o, const Json& list, bool merge);
    /// Adds an object's name to the path that messages name (ctx_.object); returns the length
    /// to cut it back to once the object is built.
    std::size_t enterObject(std::string_view name);
    GameObject* resolvePath(std::string_view path) const;
    /// The built objects by name, in scene order (a walk of the roots, parents before their
    /// children): references resolve once the whole file is built, and a search of every built
    /// object for each of them was most of that work.
    void indexBuilt();
    GameObject* findBuilt(std::string_view path) const;

    Engine& engine_;
    std::shared_ptr<const SceneData> data_;
    const Json* objects_ = nullptr;
    bool isTemplate_ = false;
    LoadContext ctx_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::size_t next_ = 0;
    int nesting_ = 0;  // objects being built, outermost first
    std::string error_;
    std::vector<std::shared_ptr<const SceneData>> usedTemplates_;  // kept alive for deferred fixups
    std::vector<std::shared_ptr<const Json>> mapObjects_;          // the same for tile maps' objects
    std::vector<std::pair<std::string_view, GameObject*>> byName_;  // while finishing; by name, then scene order
    bool indexed_ = false;
};

}  // namespace engine
