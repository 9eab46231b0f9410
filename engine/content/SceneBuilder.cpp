/*
 * Turns parsed scene, template and map JSON into a tree of GameObjects in two phases. buildSome
 * makes the roots in batches through buildObject, which recurses through templates, map objects
 * and children, and finish then runs the deferred work, when every object a path may name exists.
 * One LoadContext, ctx_, is shared by the whole build and carries the current file and object path
 * for messages, so code that changes either puts it back afterwards. Callers run buildSome until
 * built() reaches rootCount(), then finish, then take; a failure in either phase drops all the
 * roots.
 */
#include "engine/content/SceneBuilder.hpp"

#include <algorithm>
#include <utility>

#include "engine/content/ContentLimits.hpp"
#include "engine/content/MapObjects.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/PathLookup.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {
// Counts template hops, not child levels: children get their parent's depth unchanged, and only
// stepping into a template adds one. An entry at depth 15 may still name a template; the object
// built from it is at depth 16 and may not.
constexpr int kMaxTemplateDepth = 16;
// Objects nest a few levels in the shipped scenes (5 at most); the builder recurses per level.
constexpr int kMaxObjectDepth = 32;
}  // namespace

// Only sorts the file into scene or template; a root that is neither leaves objects_ null and is
// reported by buildSome, since a constructor has no error() to return.
SceneBuilder::SceneBuilder(Engine& engine, std::shared_ptr<const SceneData> data)
    : engine_(engine), data_(std::move(data)) {
    ctx_.file = data_->file.string();
    // The callback holds this, so the builder must stay at the same address for as long as ctx_
    // may call it.
    ctx_.resolve = [this](std::string_view p) { return resolvePath(p); };
    const Json& root = data_->root;
    // Points into the JSON that data_ keeps alive. A root with both "objects" and "name" counts as
    // a scene.
    if (root.is_object() && root.contains("objects")) objects_ = &root["objects"];
    else if (root.is_object() && root.contains("name")) isTemplate_ = true;
}

std::size_t SceneBuilder::rootCount() const {
    if (isTemplate_) return 1;
    return objects_ && objects_->is_array() ? objects_->size() : 0;
}

GameObject* SceneBuilder::resolvePath(std::string_view path) const {
    // Objects of this build win over live ones with the same path; the engine is asked only when
    // the build has no match.
    if (GameObject* o = indexed_ ? findBuilt(path) : findInRoots(roots_, path, true)) return o;
    return engine_.findAny(path);
}

// The entries borrow the objects' names and addresses, so no object may be renamed or destroyed
// while the index is in use.
void SceneBuilder::indexBuilt() {
    byName_.clear();
    struct Walk {
        std::vector<std::pair<std::string_view, GameObject*>>& out;
        void operator()(GameObject& o) const {
            if (o.isRemoved()) return;  // as the search by path: nothing below a removed object
            out.emplace_back(o.name(), &o);
            for (std::size_t i = 0; i < o.childCount(); ++i) (*this)(o.child(i));
        }
    };
    for (auto& r : roots_) Walk{byName_}(*r);
    // The sort must be stable: objects named B, A, B become A, B, B with the two Bs still in walk
    // order, which is what lets findBuilt return the first in the scene.
    std::stable_sort(byName_.begin(), byName_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    indexed_ = true;
}

// The same answer as findInRoots: the first object in scene order that has the path's first
// name and, below it, the rest of the path.
GameObject* SceneBuilder::findBuilt(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path.front() == '/') path.remove_prefix(1);
    std::string_view name = path, rest;
    // "/Panel/Title" splits into the name "Panel" and the rest "Title". The first name may match
    // an object at any level, as the index holds children too.
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        name = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    auto it = std::lower_bound(byName_.begin(), byName_.end(), name,
                               [](auto& entry, std::string_view n) { return entry.first < n; });
    // Goes on past a namesake that lacks the rest of the path: with two objects named "Panel",
    // only the second having "Title", "Panel/Title" finds the second one's child.
    for (; it != byName_.end() && it->first == name; ++it) {
        if (rest.empty()) return it->second;
        if (GameObject* c = it->second->findChild(rest)) return c;
    }
    return nullptr;
}

// Can be called repeatedly, going on from next_: with 10 roots, 8 of them built, a count of 5
// builds the last 2.
bool SceneBuilder::buildSome(std::size_t count) {
    try {
        if (!isTemplate_ && (!objects_ || !objects_->is_array()))
            ctx_.fail("a scene file is {\"objects\": [...]}, a template file is one object");
        std::size_t end = std::min(rootCount(), next_ + count);
        for (; next_ < end; ++next_) {
            const Json& j = isTemplate_ ? data_->root : (*objects_)[next_];
            roots_.push_back(buildObject(j, 0));
        }
        return true;
    } catch (const ContentError& e) {
        error_ = e.what();
    } catch (const std::exception& e) {
        // Other exceptions, unlike ContentError, get the file name put in front here.
        error_ = ctx_.file + ": " + e.what();
    }
    // All or nothing: roots finished by earlier calls go too. next_ is not reset, so a failed
    // builder cannot start over.
    roots_.clear();
    return false;
}

bool SceneBuilder::finish() {
    bool ok = false;
    try {
        // Must come before runDeferred, whose lookups go through resolvePath and use the index
        // once indexed_ is set.
        indexBuilt();
        ctx_.runDeferred();
        ok = true;
    } catch (const ContentError& e) {
        error_ = e.what();
    } catch (const std::exception& e) {
        error_ = ctx_.file + ": " + e.what();
    }
    // The index ends here on both outcomes, as its pointers would outlive the roots once these are
    // cleared or taken.
    indexed_ = false;
    byName_ = {};
    if (!ok) roots_.clear();
    return ok;
}

std::unique_ptr<GameObject> SceneBuilder::buildTemplate(Engine& engine, std::shared_ptr<const SceneData> data,
                                                        std::string& error) {
    SceneBuilder b(engine, std::move(data));
    // Checked first because buildSome(1) would accept a scene file and build just its first
    // object.
    if (!b.isTemplate_) {
        error = b.ctx_.file + ": a template file is one object with a \"name\"";
        return nullptr;
    }
    if (!b.buildSome(1) || !b.finish()) {
        error = b.error();
        return nullptr;
    }
    auto roots = b.take();
    return std::move(roots.front());
}

// Builds in layers, each able to override the one before: the template's object, then the map's
// children, then the entry's own keys. With `asName` the JSON must still have a "name", though
// that name is not used.
std::unique_ptr<GameObject> SceneBuilder::buildObject(const Json& j, int depth, const std::string* asName) {
    if (!j.is_object()) ctx_.fail("an object must be a JSON object");
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string()) ctx_.fail("every object needs a \"name\"");
    const std::string& name = asName ? *asName : nameIt->get_ref<const std::string&>();
    const std::size_t outer = enterObject(name);
    // Counts the buildObject calls in progress, and the destructor also counts down when one
    // throws. An entry and its template's root are two calls, so a templated object uses up two
    // levels.
    struct Nesting {
        int& n;
        ~Nesting() { --n; }
    } nesting{++nesting_};
    if (nesting_ > kMaxObjectDepth)
        ctx_.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels of children");

    std::unique_ptr<GameObject> obj;
    auto templateIt = j.find("template");
    bool fromTemplate = templateIt != j.end();
    if (fromTemplate) {
        if (!templateIt->is_string()) ctx_.fail("\"template\" must be a template name");
        if (depth >= kMaxTemplateDepth) ctx_.fail("templates nest too deep (a template that uses itself?)");
        std::string error;
        auto t = engine_.content().templ(templateIt->get_ref<const std::string&>(), error);
        if (!t) ctx_.fail(error);
        usedTemplates_.push_back(t);
        if (!t->root.is_object()) ctx_.fail("template " + t->name + " is not an object");
        // While the template's object is built, messages name the template's file; the entry's
        // file comes back for the entry's own keys.
        std::string file = std::exchange(ctx_.file, t->file.string());
        ctx_.object.resize(outer);  // the template's object is built as this one, by this name
        obj = buildObject(t->root, depth + 1, &name);
        // The inner call cut the path back to `outer` on its way out, so the name is added again
        // before the entry's keys apply.
        enterObject(name);
        ctx_.file = std::move(file);
        obj->setName(name);
    } else {
        obj = std::make_unique<GameObject>(engine_, name);
    }
    auto mapIt = j.find("map");
    bool fromMap = mapIt != j.end();
    if (fromMap) addMapObjects(*obj, *mapIt, depth);
    // A map adds children but no components, so it turns on merging for children only.
    applyObject(*obj, j, depth, fromTemplate, fromTemplate || fromMap);
    ctx_.object.resize(outer);
    return obj;
}

std::size_t SceneBuilder::enterObject(std::string_view name) {
    // With the path at "UI", entering "Panel" returns 2 and makes it "UI/Panel"; resizing to 2
    // restores "UI".
    std::size_t outer = ctx_.object.size();
    if (outer > 0) ctx_.object += '/';
    ctx_.object += name;
    return outer;
}

void SceneBuilder::addMapObjects(GameObject& o, const Json& mapPath, int depth) {
    std::string path;
    loadString(mapPath, path, ctx_);
    std::string error;
    auto map = TiledMap::load(engine_.content(), path, error);
    if (!map) ctx_.fail(error);
    // ctx_.object is still the path of `o` here, as buildObject cuts it back only after this call.
    auto children = engine_.content().mapObjects(*map, ctx_.object);
    mapObjects_.push_back(children);
    std::string file = ctx_.file;
    ctx_.file = map->file;  // what goes wrong in a map object is the map's to fix
    for (const Json& c : *children) {
        auto child = buildObject(c, depth);
        child->linkParent(&o);
        o.children_.push_back(std::move(child));
    }
    ctx_.file = file;
}

void SceneBuilder::applyChild(GameObject& o, const Json& c, int depth, bool mergeChildren) {
    GameObject* existing = nullptr;
    if (mergeChildren && c.is_object()) {
        auto nameIt = c.find("name");
        if (nameIt != c.end() && nameIt->is_string()) {
            const std::string& path = nameIt->get_ref<const std::string&>();
            // Searches the children as they are now, including those added by earlier entries:
            // when merging, a second entry with the same new name applies onto the child the first
            // one added. Without merging, both are added.
            existing = o.findChild(path);
            if (!existing && path.find('/') != std::string::npos)
                ctx_.fail("no child \"" + path + "\" to override");
            if (existing) {
                const std::size_t outer = enterObject(path);
                if (c.contains("template")) ctx_.fail("an override of an existing child cannot name a template");
                if (c.contains("map")) ctx_.fail("an override of an existing child cannot name a map");
                // Both flags are true because this child is already built, so the override merges
                // at every level below it as well.
                applyObject(*existing, c, depth, true, true);
                ctx_.object.resize(outer);
                return;
            }
        }
    }
    auto child = buildObject(c, depth);
    child->linkParent(&o);
    o.children_.push_back(std::move(child));
}

// Touches only what the entry's keys name, so an override leaves the template's other values
// alone.
void SceneBuilder::applyObject(GameObject& o, const Json& j, int depth, bool mergeComponents, bool mergeChildren) {
    for (auto& [name, v] : j.get_ref<const Json::object_t&>()) {
        const std::string_view key = name;
        // These were used by buildObject, or refused by applyChild for an override.
        if (key == "name" || key == "template" || key == "map") continue;
        if (key == "tag") {
            std::string tag;
            loadString(v, tag, ctx_);
            o.setTag(tag);
        } else if (key == "layer") {
            int layer = 0;
            loadInt(v, layer, ctx_);
            if (layer < 0 || layer > 31) ctx_.fail("layer must be 0 to 31");
            o.setLayer(layer);
        } else if (key == "active") {
            bool active = true;
            loadBool(v, active, ctx_);
            o.setActive(active);
        } else if (key == "position") {
            Vec3 p;
            loadVec3(v, p, ctx_);
            if (std::string why = limits::checkPlace(p); !why.empty()) ctx_.fail("\"position\": " + why);
            o.transform().setLocalPosition(p);
        } else if (key == "rotation") {
            float r = 0;
            loadFloat(v, r, ctx_);
            if (std::string why = limits::checkRotation(r); !why.empty()) ctx_.fail("\"rotation\": " + why);
            o.transform().setLocalRotation(r);
        } else if (key == "scale") {
            Vec3 s{1, 1, 1};
            if (v.is_number()) {
                loadFloat(v, s.x, ctx_);
                s.y = s.x;
            } else {
                loadVec3(v, s, ctx_);
                // Sets z to 1 whatever loadVec3 left there: [2, 3] gives (2, 3, 1), and the plain
                // number 2 gives (2, 2, 1).
                if (v.size() == 2) s.z = 1;
            }
            if (std::string why = limits::checkScale(s); !why.empty()) ctx_.fail("\"scale\": " + why);
            o.transform().setLocalScale(s);
        } else if (key == "components") {
            addComponents(o, v, mergeComponents);
        } else if (key == "children") {
            requireArray(v, ctx_);
            for (const Json& c : v) applyChild(o, c, depth, mergeChildren);
        } else if (key == "keepAcrossLoads") {
            bool keep = false;
            loadBool(v, keep, ctx_);
            o.keepAcrossLoads_ = keep;
        } else {
            // A misspelt key stops the build instead of being silently ignored.
            ctx_.fail("unknown object key \"" + name + "\"");
        }
    }
}

void SceneBuilder::addComponents(GameObject& o, const Json& list, bool merge) {
    // Puts the previous owner back even when a field throws, since ctx_ outlives this call.
    struct Owner {
        LoadContext& ctx;
        GameObject* previous;
        ~Owner() { ctx.owner = previous; }
    } owner{ctx_, ctx_.owner};
    ctx_.owner = &o;
    requireArray(list, ctx_);
    for (const Json& c : list) {
        auto typeIt = c.is_object() ? c.find("type") : c.end();
        if (!c.is_object() || typeIt == c.end() || !typeIt->is_string()) ctx_.fail("every component needs a \"type\"");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) ctx_.fail("unknown component type \"" + typeName + "\"");
        Component* target = merge ? o.findComponent(typeName) : nullptr;
        if (!target) {
            // Needed only to add a component: a type without `create` can still have its fields
            // overridden on an object that already has one.
            if (!type->create) ctx_.fail("component type \"" + typeName + "\" cannot be created from content");
            target = &o.addComponent(type->create(), type);
        }
        for (auto& [name, v] : c.get_ref<const Json::object_t&>()) {
            const std::string_view key = name;
            if (key == "type") continue;
            // Handled before setField because it belongs to every component and is not looked up
            // among the type's fields.
            if (key == "enabled") {
                bool enabled = true;
                loadBool(v, enabled, ctx_);
                target->enabled_ = enabled;
                continue;
            }
            setField(*target, *type, key, v, ctx_);
        }
    }
}

}  // namespace engine
