#include "engine/core/Engine.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/Backend.hpp"
#include "engine/core/PathLookup.hpp"
#include "engine/core/SceneSource.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/storage/BackgroundWriter.hpp"

namespace engine {

namespace {
// Roots built per frame by a background load: enough to be quick, few enough to show progress.
constexpr std::size_t kRootsPerLoadFrame = 16;

// An index loop: a service's callback may create another service (a contact callback that adds a
// component), which grows the list under the walk.
template <class F>
void eachService(std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>>& services, F&& f) {
    for (std::size_t i = 0; i < services.size(); ++i) f(*services[i].second);
}
template <class F> void eachService(std::vector<EngineService*>& services, F&& f) {
    for (std::size_t i = 0; i < services.size(); ++i) f(*services[i]);
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
    log_.setEcho(options_.echoLog);
    scenes_ = SceneSource::open(options_.contentDir, log_);
    platform_.setKind(options_.platform);
    if (options_.systemLanguage.empty()) platform_.detectSystemLanguage();
    else platform_.setSystemLanguage(options_.systemLanguage);
    platform_.setDataDir(options_.dataDir.empty() ? Platform::defaultDataDir(scenes_->appName()) : options_.dataDir);
    fileWriter_ = std::make_unique<BackgroundWriter>(log_);
    fileWriter_->removeStaleTemporaries(platform_.dataDir());
    settings_ = std::make_unique<Settings>(platform_.dataDir() / "settings.json", log_, *fileWriter_);
}

Engine::~Engine() {
    // Tear the scene down with callbacks, as a scene unload would, then free everything.
    settings_->beginBatch();
    eachService(services_, [&](EngineService& s) { s.sceneUnloading(); });
    while (!roots_.empty()) removeObject(*roots_.back());  // moves it to the graveyard
    routines_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    physicsStepServices_.clear();
    beforeUpdateServices_.clear();
    afterLateUpdateServices_.clear();
    endOfFrameServices_.clear();
    services_.clear();
    settings_->endBatch();
    // Whatever the last frames saved reaches the disk before the program goes on or ends.
    fileWriter_->flush();
}

ContentLibrary& Engine::content() { return scenes_->library(); }

Vec2 Engine::screenSize() const {
    if (backend_) return backend_->screenSize();
    return scenes_->referenceResolution();
}

void Engine::setWindowFocused(bool focused) {
    if (focused == windowFocused_) return;
    windowFocused_ = focused;
    (focused ? focusGained_ : focusLost_) = true;
}

void Engine::setWindowVisible(bool visible) {
    windowVisible_ = visible;
    if (!visible) setWindowFocused(false);  // nobody plays a window that is off the screen
}

void Engine::addService(std::type_index type, std::unique_ptr<EngineService> service, std::uint8_t hooks) {
    EngineService* s = service.get();
    services_.emplace_back(type, std::move(service));
    if (hooks & EngineService::kPhysicsStep) physicsStepServices_.push_back(s);
    if (hooks & EngineService::kBeforeUpdate) beforeUpdateServices_.push_back(s);
    if (hooks & EngineService::kAfterLateUpdate) afterLateUpdateServices_.push_back(s);
    if (hooks & EngineService::kEndOfFrame) endOfFrameServices_.push_back(s);
}

bool Engine::screenPointOf(const GameObject& object, Vec2& out) const {
    for (auto& [t, s] : services_)
        if (s->screenPointOf(object, out)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The frame

template <class F> void Engine::forEachActive(const std::vector<Component*>& list, F&& f) {
    // Index loop over a list that only changes at the next rebuild (done before each phase);
    // removed components linger in the graveyard until the end of the frame, so the pointers
    // stay valid.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        assert(c->ticks_ == (c->started_ && c->isActiveAndEnabled()));
        if (c->ticks_) f(*c);
    }
}

void Engine::frame(double realSeconds) {
    inFrame_ = true;
    // Every settings change of the frame goes to the file in one write.
    settings_->beginBatch();
    // 1. input
    input_.beginFrame();
    if (backend_) backend_->pollEvents(*this);
    // 2. clocks
    int steps = time_.advance(realSeconds);
    // 3. physics steps
    for (int i = 0; i < steps; ++i) {
        time_.setInFixedStep(true);
        if (orderDirty_) rebuildOrder();
        forEachActive(fixedOrder_, [](Component& c) { c.fixedUpdate(); });
        eachService(physicsStepServices_, [&](EngineService& s) { s.physicsStep(float(Time::kFixedStep)); });
        time_.setInFixedStep(false);
    }
    // 4. first run
    runStarts();
    // 5. per frame, pointer events first
    eachService(beforeUpdateServices_, [&](EngineService& s) { s.beforeUpdate(); });
    if (orderDirty_) rebuildOrder();
    forEachActive(updateOrder_, [](Component& c) { c.update(); });
    // 6. timed routines
    routines_.resumeDue();
    // 7. after frame
    if (orderDirty_) rebuildOrder();
    forEachActive(lateOrder_, [](Component& c) { c.lateUpdate(); });
    // 8. camera and the like
    eachService(afterLateUpdateServices_, [&](EngineService& s) { s.afterLateUpdate(); });
    // 9. picture
    if (backend_) backend_->present(*this);
    // 10. removals and scene loads
    endFrame();
    settings_->endBatch();
    fileWriter_->reportErrors();
    inFrame_ = false;
}

void Engine::queueStart(Component& c) { pendingStart_.push_back(&c); }

void Engine::runStarts() {
    // start() may create objects whose components queue their own start; those run in the same
    // pass, still before their first update.
    while (!pendingStart_.empty()) {
        startBatch_.swap(pendingStart_);
        pendingStart_.clear();
        for (Component* c : startBatch_) {
            if (c->removed_ || c->started_) continue;
            if (!c->isActiveAndEnabled() || !c->enableSent_) continue;  // re-queued on the next enable
            c->started_ = true;
            c->updateTicks();
            c->start();
        }
        startBatch_.clear();
    }
}

void Engine::rebuildOrder() {
    fixedOrder_.clear();
    updateOrder_.clear();
    lateOrder_.clear();
    struct Walk {
        Engine& e;
        void operator()(GameObject& o) {
            if (o.removed_) return;
            for (auto& c : o.components_) {
                if (c->removed_) continue;
                if (c->callbacks_ & kFixedUpdateCallback) e.fixedOrder_.push_back(c.get());
                if (c->callbacks_ & kUpdateCallback) e.updateOrder_.push_back(c.get());
                if (c->callbacks_ & kLateUpdateCallback) e.lateOrder_.push_back(c.get());
            }
            for (auto& ch : o.children_) (*this)(*ch);
        }
    };
    Walk walk{*this};
    for (auto& r : roots_) walk(*r);
    orderDirty_ = false;
}

void Engine::endFrame() {
    eachService(endOfFrameServices_, [&](EngineService& s) { s.endOfFrame(); });
    focusLost_ = focusGained_ = false;

    // Delayed removals that came due.
    for (auto& d : delayed_)
        if (GameObject* o = d.object.get(); o && time_.time() + 1e-9 >= d.at) destroy(*o);
    std::erase_if(delayed_, [&](const DelayedRemoval& d) { return !d.object || d.object->removed_ ||
                                                                  time_.time() + 1e-9 >= d.at; });
    processRemovals();
    advanceAsync();

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }
    graveyard_.clear();
    componentGraveyard_.clear();
}

void Engine::processRemovals() {
    for (auto& ref : componentRemovals_) {
        Component* c = ref.get();
        if (!c || c->removed_) continue;
        GameObject& o = *c->owner_;
        if (c->enableSent_) {
            c->enableSent_ = false;
            c->onDisable();
        }
        routines_.stopAll(*c);
        if (c->awoken_) c->onDestroy();
        c->removed_ = true;
        c->updateTicks();
        c->severReferences();
        auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == c; });
        if (it != o.components_.end()) {
            componentGraveyard_.push_back(std::move(*it));
            o.components_.erase(it);
        }
        hierarchyChanged();
    }
    componentRemovals_.clear();

    // Objects marked for removal: walk the roots, as removal of one may mark others. Most frames
    // mark none, and then nothing is walked.
    bool any = markedRemovals_ > 0;
    while (any) {
        any = false;
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            struct Find {
                GameObject* operator()(GameObject& o) {
                    if (o.removed_) return &o;
                    for (auto& c : o.children_)
                        if (GameObject* f = (*this)(*c)) return f;
                    return nullptr;
                }
            };
            GameObject* marked = Find{}(*roots_[i]);
            if (!marked) continue;
            any = true;
            removeObject(*marked);
            break;
        }
    }
    markedRemovals_ = 0;  // the walk above found every marked object, those marked on the way too
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    return attachRoot(std::move(o), parent);
}

void Engine::adoptRoot(std::unique_ptr<GameObject> object) {
    roots_.push_back(std::move(object));
    hierarchyChanged();
}

std::unique_ptr<GameObject> Engine::detach(GameObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &object; });
    if (it == roots_.end()) return nullptr;
    auto out = std::move(*it);
    roots_.erase(it);
    hierarchyChanged();
    return out;
}

GameObject& Engine::attachRoot(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject& o = *object;
    o.linkParent(parent);
    if (parent) parent->children_.push_back(std::move(object));
    else roots_.push_back(std::move(object));
    hierarchyChanged();
    bool live = parent ? parent->live_ : true;
    if (!live) return o;
    o.setLive(true);
    std::vector<GameObject*> changed;
    o.collectActivation(o.parentActive(), changed);
    for (GameObject* c : changed)
        if (c->activeInHierarchy_) c->sendEnable();
    return o;
}

GameObject* Engine::instantiate(std::string_view templateName, Vec3 position, GameObject* parent) {
    std::string error;
    std::unique_ptr<GameObject> obj = scenes_->buildTemplate(*this, templateName, error);
    if (!obj) {
        log_.error("cannot copy template: " + error);
        return nullptr;
    }
    // The template's own position is an offset from the point asked for.
    Vec3 offset = obj->transform().localPosition();
    obj->linkParent(parent);  // so that the world position is set relative to the parent
    obj->transform().setPosition(Vec3{position.x + offset.x, position.y + offset.y, position.z + offset.z});
    obj->linkParent(nullptr);
    return &attachRoot(std::move(obj), parent);
}

void Engine::destroy(GameObject& object, float delay) {
    if (object.removed_) return;
    if (delay > 0) {
        delayed_.push_back({Ref<GameObject>(object), time_.time() + delay});
        return;
    }
    // Marked now, removed at the end of the frame; it receives nothing from here on.
    struct Mark {
        void operator()(GameObject& o) const {
            o.removed_ = true;
            o.updateComponentTicks();
            for (auto& c : o.children_) (*this)(*c);
        }
    };
    Mark{}(object);
    ++markedRemovals_;
    hierarchyChanged();
    if (!inFrame_) processRemovals();
}

void Engine::destroyNow(GameObject& object) {
    if (object.removed_ && !object.live_) return;
    removeObject(object);
}

void Engine::destroy(Component& component) {
    if (component.removed_) return;
    componentRemovals_.push_back(Ref<Component>(component));
    if (!inFrame_) processRemovals();
}

void Engine::removeObject(GameObject& object) {
    // Every object below, in scene order.
    std::vector<GameObject*> all;
    struct Collect {
        std::vector<GameObject*>& out;
        void operator()(GameObject& o) {
            out.push_back(&o);
            for (auto& c : o.children_) (*this)(*c);
        }
    };
    Collect{all}(object);
    // Each change is noted before the next callback runs, which may look objects up.
    for (GameObject* o : all) {
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            o->updateComponentTicks();
            hierarchyChanged();
            o->sendDisable();
        }
    }
    for (GameObject* o : all) {
        for (auto& c : o->components_) {
            routines_.stopAll(*c);
            if (c->awoken_ && !c->removed_) c->onDestroy();
            c->removed_ = true;
            c->updateTicks();
            hierarchyChanged();
            c->severReferences();
        }
        o->removed_ = true;
        o->live_ = false;
        hierarchyChanged();
        o->severReferences();
    }
    // Unlink the tree and keep its memory until the end of the frame.
    std::unique_ptr<GameObject> owned;
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &object; });
        if (it != siblings.end()) {
            owned = std::move(*it);
            siblings.erase(it);
        }
    } else {
        owned = detach(object);
    }
    if (owned) graveyard_.push_back(std::move(owned));
    hierarchyChanged();
}

void Engine::keepAcrossLoads(GameObject& object) {
    GameObject* r = &object;
    while (r->parent_) r = r->parent_;
    r->keepAcrossLoads_ = true;
}

GameObject* Engine::findIn(std::string_view path, bool includeInactive) const {
    return findInRoots(roots_, path, includeInactive);
}

template <class T, class F> T* Engine::remembered(LookupKind kind, std::string_view key, F&& lookUp) const {
    for (const RememberedLookup& l : lookups_)
        if (l.version == hierarchyVersion_ && l.kind == kind && key == std::string_view(l.key, l.length))
            return static_cast<T*>(l.found);
    T* found = lookUp();
    if (key.size() > sizeof(RememberedLookup::key)) return found;
    // A slot the tree has outdated if there is one, else the next in turn.
    RememberedLookup* slot = nullptr;
    for (RememberedLookup& l : lookups_)
        if (l.version != hierarchyVersion_) {
            slot = &l;
            break;
        }
    if (!slot) slot = &lookups_[nextLookup_++ % lookups_.size()];
    slot->version = hierarchyVersion_;
    slot->kind = kind;
    slot->length = std::uint8_t(key.size());
    std::copy(key.begin(), key.end(), slot->key);
    slot->found = found;
    return found;
}

GameObject* Engine::find(std::string_view path) const {
    return remembered<GameObject>(LookupKind::Active, path, [&] { return findIn(path, false); });
}
GameObject* Engine::findAny(std::string_view path) const {
    return remembered<GameObject>(LookupKind::Any, path, [&] { return findIn(path, true); });
}

Component* Engine::findFirstByTypeName(std::string_view typeName) const {
    return remembered<Component>(LookupKind::Type, typeName, [&]() -> Component* {
        // No registered type of that name: no component is one.
        const TypeInfo* wanted = TypeRegistry::instance().find(typeName);
        return wanted ? findFirstOfType(*wanted) : nullptr;
    });
}

Component* Engine::findFirstOfType(const TypeInfo& type) const {
    const TypeInfo* wanted = &type;
    struct Walk {
        const TypeInfo* wanted;
        Component* operator()(GameObject& o) const {
            if (o.removed_ || !o.activeInHierarchy_) return nullptr;
            for (auto& c : o.components_)
                if (!c->removed_ && c->type_ && c->type_->isA(wanted)) return c.get();
            for (auto& ch : o.children_)
                if (Component* f = (*this)(*ch)) return f;
            return nullptr;
        }
    };
    for (auto& r : roots_)
        if (Component* c = Walk{wanted}(*r)) return c;
    return nullptr;
}

void Engine::notifyLayerChanged(GameObject& object) {
    eachService(services_, [&](EngineService& s) { s.layerChanged(object); });
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::loadScene(std::string_view name) {
    if (!scenes_->hasScene(name)) {
        log_.error("load scene: no scene named \"" + std::string(name) + "\" in the catalogue");
        return;
    }
    pendingScene_ = std::string(name);
    if (!inFrame_) {
        std::string n = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(n);
    }
}

bool Engine::loadSceneNow(std::string_view name) {
    std::string error;
    std::unique_ptr<SceneBuild> builder = scenes_->buildScene(*this, name, error);
    if (!builder) {
        log_.error("load scene: " + error);
        return false;
    }
    if (!builder->buildSome(builder->rootCount()) || !builder->finish()) {
        log_.error("scene \"" + std::string(name) + "\" refused: " + builder->error());
        return false;
    }
    switchToStaged(std::string(name), builder->take());
    return true;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>();
    op->scene_ = std::string(name);
    std::string error;
    std::shared_ptr<SceneBuild> builder;
    if (scenes_->hasScene(name)) builder = scenes_->buildScene(*this, name, error);
    if (!builder) {
        log_.error("load scene: " + (error.empty() ? "no scene named \"" + std::string(name) + "\"" : error));
        op->failed_ = op->done_ = true;
        return op;
    }
    op->builder_ = std::move(builder);
    op->progress_ = 0.1f;
    asyncLoads_.push_back(op);
    return op;
}

void Engine::advanceAsync() {
    for (std::size_t i = 0; i < asyncLoads_.size(); ++i) {
        auto op = asyncLoads_[i];
        if (op->done_) continue;
        SceneBuild& b = *op->builder_;
        if (!op->built_) {
            bool ok = b.buildSome(kRootsPerLoadFrame);
            if (ok && b.built() == b.rootCount()) ok = b.finish(), op->built_ = ok;
            if (!ok) {
                log_.error("scene \"" + op->scene_ + "\" refused: " + b.error());
                op->failed_ = op->done_ = true;
                continue;
            }
            std::size_t total = std::max<std::size_t>(1, b.rootCount());
            op->progress_ = op->built_ ? 0.9f : 0.1f + 0.8f * float(b.built()) / float(total);
            continue;  // the built scene is shown at 0.9 for at least one frame
        }
        if (!op->allowActivation) continue;
        op->done_ = true;
        op->progress_ = 1.0f;
        auto staged = b.take();
        op->builder_.reset();
        switchToStaged(op->scene_, std::move(staged));
        break;  // the other loads belonged to the scene that just went away
    }
    std::erase_if(asyncLoads_, [](auto& op) { return op->done_; });
}

void Engine::switchToStaged(const std::string& name, std::vector<std::unique_ptr<GameObject>> staged) {
    eachService(services_, [&](EngineService& s) { s.sceneUnloading(); });
    // The old scene goes, except the objects kept across loads.
    for (std::size_t i = roots_.size(); i-- > 0;) {
        if (i >= roots_.size()) continue;
        GameObject& r = *roots_[i];
        if (!r.keepAcrossLoads_) removeObject(r);
    }
    delayed_.clear();
    activeScene_ = name;
    // Every new object exists (and can be found) before the first creation callback runs.
    std::vector<GameObject*> added;
    for (auto& o : staged) {
        added.push_back(o.get());
        o->linkParent(nullptr);
        o->setLive(true);
        roots_.push_back(std::move(o));
    }
    hierarchyChanged();
    std::vector<GameObject*> changed;
    for (GameObject* o : added) o->collectActivation(true, changed);
    for (GameObject* o : changed)
        if (o->activeInHierarchy_ && o->live_) o->sendEnable();
    if (backend_) backend_->sceneLoaded(*this);
    log_.info("scene loaded: " + name);
}

}  // namespace engine
