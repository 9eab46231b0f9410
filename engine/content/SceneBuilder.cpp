#include "engine/content/SceneBuilder.hpp"

#include "engine/content/ContentLimits.hpp"
#include "engine/content/MapObjects.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/PathLookup.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {
constexpr int kMaxTemplateDepth = 16;
// Objects nest a few levels in the shipped scenes (5 at most); the builder recurses per level.
constexpr int kMaxObjectDepth = 32;
}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, std::shared_ptr<const SceneData> data)
    : engine_(engine), data_(std::move(data)) {
    ctx_.file = data_->file.string();
    ctx_.resolve = [this](std::string_view p) { return resolvePath(p); };
    const Json& root = data_->root;
    if (root.is_object() && root.contains("objects")) objects_ = &root["objects"];
    else if (root.is_object() && root.contains("name")) isTemplate_ = true;
}

std::size_t SceneBuilder::rootCount() const {
    if (isTemplate_) return 1;
    return objects_ && objects_->is_array() ? objects_->size() : 0;
}

GameObject* SceneBuilder::resolvePath(std::string_view path) const {
    if (GameObject* o = findInRoots(roots_, path, true)) return o;
    return engine_.findAny(path);
}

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
        error_ = ctx_.file + ": " + e.what();
    }
    roots_.clear();
    return false;
}

bool SceneBuilder::finish() {
    try {
        ctx_.runDeferred();
        return true;
    } catch (const ContentError& e) {
        error_ = e.what();
    } catch (const std::exception& e) {
        error_ = ctx_.file + ": " + e.what();
    }
    roots_.clear();
    return false;
}

std::unique_ptr<GameObject> SceneBuilder::buildTemplate(Engine& engine, std::shared_ptr<const SceneData> data,
                                                        std::string& error) {
    SceneBuilder b(engine, std::move(data));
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

std::unique_ptr<GameObject> SceneBuilder::buildObject(const Json& j, int depth, const std::string* asName) {
    if (!j.is_object()) ctx_.fail("an object must be a JSON object");
    if (!j.contains("name") || !j["name"].is_string()) ctx_.fail("every object needs a \"name\"");
    std::string name = asName ? *asName : j["name"].get<std::string>();
    std::string previous = ctx_.object;
    ctx_.object = previous.empty() ? name : previous + "/" + name;
    struct Nesting {
        int& n;
        ~Nesting() { --n; }
    } nesting{++nesting_};
    if (nesting_ > kMaxObjectDepth)
        ctx_.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels of children");

    std::unique_ptr<GameObject> obj;
    bool fromTemplate = j.contains("template");
    if (fromTemplate) {
        if (!j["template"].is_string()) ctx_.fail("\"template\" must be a template name");
        if (depth >= kMaxTemplateDepth) ctx_.fail("templates nest too deep (a template that uses itself?)");
        std::string error;
        auto t = engine_.content().templ(j["template"].get<std::string>(), error);
        if (!t) ctx_.fail(error);
        usedTemplates_.push_back(t);
        if (!t->root.is_object()) ctx_.fail("template " + t->name + " is not an object");
        std::string file = ctx_.file;
        ctx_.file = t->file.string();
        ctx_.object = previous;  // the template's object is built as this one, by this name
        obj = buildObject(t->root, depth + 1, &name);
        ctx_.object = previous.empty() ? name : previous + "/" + name;
        ctx_.file = file;
        obj->setName(name);
    } else {
        obj = std::make_unique<GameObject>(engine_, name);
    }
    bool fromMap = j.contains("map");
    if (fromMap) addMapObjects(*obj, j["map"], depth);
    applyObject(*obj, j, depth, fromTemplate, fromTemplate || fromMap);
    ctx_.object = previous;
    return obj;
}

void SceneBuilder::addMapObjects(GameObject& o, const Json& mapPath, int depth) {
    std::string path;
    loadString(mapPath, path, ctx_);
    std::string error;
    auto map = TiledMap::load(engine_.content(), path, error);
    if (!map) ctx_.fail(error);
    auto children = std::make_shared<const Json>(mapObjectsToScene(*map, ctx_.object));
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
    if (mergeChildren && c.is_object() && c.contains("name") && c["name"].is_string()) {
        std::string path = c["name"].get<std::string>();
        existing = o.findChild(path);
        if (!existing && path.find('/') != std::string::npos)
            ctx_.fail("no child \"" + path + "\" to override");
        if (existing) {
            std::string previous = ctx_.object;
            ctx_.object = previous.empty() ? path : previous + "/" + path;
            if (c.contains("template")) ctx_.fail("an override of an existing child cannot name a template");
            if (c.contains("map")) ctx_.fail("an override of an existing child cannot name a map");
            applyObject(*existing, c, depth, true, true);
            ctx_.object = previous;
            return;
        }
    }
    auto child = buildObject(c, depth);
    child->linkParent(&o);
    o.children_.push_back(std::move(child));
}

void SceneBuilder::applyObject(GameObject& o, const Json& j, int depth, bool mergeComponents, bool mergeChildren) {
    for (auto& [key, v] : j.items()) {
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
                if (v.size() == 2) s.z = 1;
            }
            if (std::string why = limits::checkScale(s); !why.empty()) ctx_.fail("\"scale\": " + why);
            o.transform().setLocalScale(s);
        } else if (key == "components") {
            addComponents(o, v, mergeComponents);
        } else if (key == "children") {
            forEachInArray(v, ctx_, [&](const Json& c) { applyChild(o, c, depth, mergeChildren); });
        } else if (key == "keepAcrossLoads") {
            bool keep = false;
            loadBool(v, keep, ctx_);
            o.keepAcrossLoads_ = keep;
        } else {
            ctx_.fail("unknown object key \"" + key + "\"");
        }
    }
}

void SceneBuilder::addComponents(GameObject& o, const Json& list, bool merge) {
    struct Owner {
        LoadContext& ctx;
        GameObject* previous;
        ~Owner() { ctx.owner = previous; }
    } owner{ctx_, ctx_.owner};
    ctx_.owner = &o;
    forEachInArray(list, ctx_, [&](const Json& c) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            ctx_.fail("every component needs a \"type\"");
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) ctx_.fail("unknown component type \"" + typeName + "\"");
        Component* target = merge ? o.findComponent(typeName) : nullptr;
        if (!target) {
            if (!type->create) ctx_.fail("component type \"" + typeName + "\" cannot be created from content");
            target = &o.addComponent(type->create(), type);
        }
        for (auto& [key, v] : c.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                bool enabled = true;
                loadBool(v, enabled, ctx_);
                target->enabled_ = enabled;
                continue;
            }
            setField(*target, *type, key, v, ctx_);
        }
    });
}

}  // namespace engine
