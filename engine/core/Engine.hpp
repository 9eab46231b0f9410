#pragma once
// The engine: owns the live scene's objects, the clocks, input, routines, content, storage and
// the services (physics, camera, pictures, sound), and runs one frame at a time.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Time.hpp"
#include "engine/storage/Platform.hpp"
#include "engine/storage/Settings.hpp"

namespace engine {

class Backend;
class BackgroundWriter;
class ContentLibrary;
class SceneBuild;
class SceneSource;
struct TypeInfo;

/// A part of the engine that the frame calls at fixed points (physics, camera, audio...).
/// Services are created with the engine and live as long as it does.
class EngineService {
public:
    virtual ~EngineService() = default;
    /// One fixed physics step, after every component's fixedUpdate.
    virtual void physicsStep(float dt) {}
    /// After the first runs, before every component's update: this frame's pointer events, so
    /// that every update of the frame sees their outcome.
    virtual void beforeUpdate() {}
    /// After every component's lateUpdate: the follow camera and the like.
    virtual void afterLateUpdate() {}
    /// At the end of the frame, before removals: per-frame bookkeeping (sounds ending, ...).
    virtual void endOfFrame() {}
    /// An object changed layer; colliders re-filter at once.
    virtual void layerChanged(GameObject& object) {}
    /// The old scene is about to be torn down.
    virtual void sceneUnloading() {}
    /// Where an object appears on screen (pixels, origin bottom left), for scripted taps on
    /// objects. False when this service does not know the object.
    virtual bool screenPointOf(const GameObject& object, Vec2& out) { return false; }

    /// The per-frame hooks above that S declares itself (or inherits from a class other than
    /// this one), found at compile time: the frame calls a service only in those.
    enum Hooks : std::uint8_t { kPhysicsStep = 1, kBeforeUpdate = 2, kAfterLateUpdate = 4, kEndOfFrame = 8, kEveryHook = 15 };
    template <class S>
    static constexpr std::uint8_t hooksOf() {
        using Plain = void (EngineService::*)();
        return (std::is_same_v<decltype(&S::physicsStep), void (EngineService::*)(float)> ? 0 : kPhysicsStep) |
               (std::is_same_v<decltype(&S::beforeUpdate), Plain> ? 0 : kBeforeUpdate) |
               (std::is_same_v<decltype(&S::afterLateUpdate), Plain> ? 0 : kAfterLateUpdate) |
               (std::is_same_v<decltype(&S::endOfFrame), Plain> ? 0 : kEndOfFrame);
    }
};

/// A background scene load. Progress climbs to 0.9 while the scene is read and built, and stays
/// there until the switch at the end of a frame, after which the load is done.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return scene_; }
    /// While false, the built scene waits at 0.9 instead of being switched in.
    bool allowActivation = true;

private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool built_ = false;
    std::shared_ptr<SceneBuild> builder_;
};

struct EngineOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;  // empty: the user's data folder
    std::string systemLanguage;     // empty: from the environment
    PlatformKind platform = PlatformKind::Desktop;
    std::uint32_t seed = 12345;
    bool echoLog = true;
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the frame ---
    /// Runs one frame of `realSeconds` (see the frame order in Engine.cpp).
    void frame(double realSeconds);
    void setBackend(Backend* backend) { backend_ = backend; }
    Backend* backend() const { return backend_; }

    // --- the window ---
    /// The backend reports whether the game's window has the player's focus, and whether it is
    /// on screen at all (not minimised or hidden, the app not in the background); a window that
    /// goes off the screen loses the focus too.
    void setWindowFocused(bool focused);
    void setWindowVisible(bool visible);
    bool windowFocused() const { return windowFocused_; }
    bool windowVisible() const { return windowVisible_; }
    /// True during one frame after the window lost (gained) the focus: the frame whose events
    /// brought the change, or the next frame for a change reported between frames.
    bool focusLost() const { return focusLost_; }
    bool focusGained() const { return focusGained_; }

    // --- facts and services ---
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    const Random& random() const { return random_; }
    Settings& settings() { return *settings_; }
    /// Writes the data folder's files off the main thread; the engine waits for it when it goes.
    BackgroundWriter& fileWriter() { return *fileWriter_; }
    Platform& platform() { return platform_; }
    /// The content folder (engine/content/ContentLibrary.hpp).
    ContentLibrary& content();
    RoutineScheduler& routines() { return routines_; }
    /// Screen size in pixels (from the backend; the content's reference size without one).
    Vec2 screenSize() const;

    template <class S> S& service();
    template <class S> S* findService() const;
    /// `hooks`: the per-frame hooks it declares (EngineService::hooksOf), every one when unknown.
    void addService(std::type_index type, std::unique_ptr<EngineService> service,
                    std::uint8_t hooks = EngineService::kEveryHook);
    /// Asks the services where an object appears on screen.
    bool screenPointOf(const GameObject& object, Vec2& out) const;

    // --- objects ---
    /// A new empty object in the live scene (or under `parent`).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// A copy of the template `name` at a world position. Null (and a logged error) when the
    /// template is missing or broken.
    GameObject* instantiate(std::string_view templateName, Vec3 position, GameObject* parent = nullptr);
    /// Removes the object (and its children) at the end of this frame, or after `delay` seconds
    /// of game time.
    void destroy(GameObject& object, float delay = 0);
    /// Removes the object at once: callbacks end now, references read empty now.
    void destroyNow(GameObject& object);
    /// Removes one component at the end of this frame.
    void destroy(Component& component);
    /// Keeps a root object (or the root of `object`) alive across scene loads.
    void keepAcrossLoads(GameObject& object);

    /// The first active object with this name, or at this path ("Background/FXRedAlert").
    GameObject* find(std::string_view path) const;
    /// The same, but inactive objects count too.
    GameObject* findAny(std::string_view path) const;
    /// Every active and enabled component of type T, in scene order.
    template <class T> std::vector<T*> findAll() const;
    template <class T> T* findFirst() const;
    /// The first active component whose registered type is (or derives from) `typeName`.
    Component* findFirstByTypeName(std::string_view typeName) const;
    std::size_t rootCount() const { return roots_.size(); }
    GameObject& root(std::size_t i) const { return *roots_[i]; }

    // --- scenes ---
    /// Loads the scene at the end of this frame. Unknown names are logged and ignored.
    void loadScene(std::string_view name);
    /// Loads a scene now (outside a frame: tools and tests). False when refused.
    bool loadSceneNow(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- used by the engine's own parts ---
    /// The scene's tree changed (objects added, removed, switched on or off, renamed or moved;
    /// components added or removed): the frame's order is rebuilt, remembered lookups forgotten.
    void hierarchyChanged() {
        orderDirty_ = true;
        ++hierarchyVersion_;
    }
    /// Goes up with every change told to hierarchyChanged: what is worked out from the tree
    /// holds while it stays the same.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    /// Called by GameObject when a component becomes active for the first time.
    void queueStart(Component& c);
    /// Called by GameObject::setLayer.
    void notifyLayerChanged(GameObject& object);
    /// Takes a root object out of the scene's list (null if it is not a root of the scene).
    std::unique_ptr<GameObject> detach(GameObject& object);
    /// Puts an object in the scene's list of roots, as it is.
    void adoptRoot(std::unique_ptr<GameObject> object);
    /// Makes a new object tree part of the live scene: callbacks start.
    GameObject& attachRoot(std::unique_ptr<GameObject> object, GameObject* parent = nullptr);

private:
    void rebuildOrder();
    void runStarts();
    template <class F> void forEachActive(const std::vector<Component*>& list, F&& f);
    void endFrame();
    void processRemovals();
    void switchToStaged(const std::string& name, std::vector<std::unique_ptr<GameObject>> staged);
    void advanceAsync();
    void removeObject(GameObject& object);
    GameObject* findIn(std::string_view path, bool includeInactive) const;
    Component* findFirstOfType(const TypeInfo& type) const;

    // The game repeats some lookups by name or type every frame; their answers are remembered
    // until the tree changes. A few fixed slots: no allocation, and a longer key is not kept.
    enum class LookupKind : std::uint8_t { Active, Any, Type };
    struct RememberedLookup {
        std::uint64_t version = 0;  // of the tree when it was found; 0: empty
        LookupKind kind = LookupKind::Active;
        std::uint8_t length = 0;
        char key[54] = {};
        void* found = nullptr;
    };
    template <class T, class F> T* remembered(LookupKind kind, std::string_view key, F&& lookUp) const;

    EngineOptions options_;
    Time time_;
    Input input_;
    Log log_;
    Random random_;
    Platform platform_;
    std::unique_ptr<BackgroundWriter> fileWriter_;  // before the settings, which write through it
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<SceneSource> scenes_;  // the content folder
    RoutineScheduler routines_{time_, log_};
    Backend* backend_ = nullptr;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services_;
    // The services that declare each per-frame hook, in the order they came: most declare one or
    // two of the four.
    std::vector<EngineService*> physicsStepServices_, beforeUpdateServices_, afterLateUpdateServices_,
        endOfFrameServices_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    // Scene order of the components that have each per-frame callback; rebuilt when the
    // hierarchy changes.
    std::vector<Component*> fixedOrder_, updateOrder_, lateOrder_;
    bool orderDirty_ = true;
    std::uint64_t hierarchyVersion_ = 1;
    mutable std::array<RememberedLookup, 8> lookups_;
    mutable std::size_t nextLookup_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // removed now, freed at frame end
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    struct DelayedRemoval {
        Ref<GameObject> object;
        double at;
    };
    std::vector<DelayedRemoval> delayed_;
    std::vector<Ref<Component>> componentRemovals_;
    std::size_t markedRemovals_ = 0;  // objects marked by destroy() since the last removals

    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool windowFocused_ = true, windowVisible_ = true;
    bool focusLost_ = false, focusGained_ = false;
};

template <class S> S* Engine::findService() const {
    // Services are looked up all the time. In one program the type's own type_info is the one
    // stored, so comparing the addresses of the names finds it; comparing the names themselves
    // (a string compare for every other service) is left for the rare case where that fails.
    for (auto& [t, s] : services_)
        if (t.name() == typeid(S).name()) return static_cast<S*>(s.get());
    for (auto& [t, s] : services_)
        if (t == typeid(S)) return static_cast<S*>(s.get());
    return nullptr;
}

template <class S> S& Engine::service() {
    if (S* s = findService<S>()) return *s;
    auto created = std::make_unique<S>(*this);
    S& ref = *created;
    addService(typeid(S), std::move(created), EngineService::hooksOf<S>());
    return ref;
}

template <class T> std::vector<T*> Engine::findAll() const {
    std::vector<T*> out;
    for (auto& r : roots_) {
        if (!r->activeInHierarchy() || r->isRemoved()) continue;
        std::vector<T*> found;
        r->getComponentsInChildren(found);
        for (T* t : found)
            if (t->isActiveAndEnabled()) out.push_back(t);
    }
    return out;
}

template <class T> T* Engine::findFirst() const {
    auto all = findAll<T>();
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
