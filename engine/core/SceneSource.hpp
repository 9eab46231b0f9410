#pragma once
// Where the engine's scenes and templates come from. The engine loads scenes and copies
// templates by name; the content module reads them from the content folder and builds their
// objects. It offers itself here when it is linked, so the core names none of its files.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {

class ContentLibrary;
class Engine;
class GameObject;
class Log;

/// One scene being built, a few root objects at a time (a background load spreads it over
/// frames). Nothing it builds is live until the engine takes the objects.
class SceneBuild {
public:
    virtual ~SceneBuild() = default;
    /// Number of root objects the scene lists (1 for a template).
    virtual std::size_t rootCount() const = 0;
    virtual std::size_t built() const = 0;
    /// Builds up to `count` more roots. False (with error()) on a content problem.
    virtual bool buildSome(std::size_t count) = 0;
    /// Resolves references between objects. False (with error()) when one is broken.
    virtual bool finish() = 0;
    virtual std::vector<std::unique_ptr<GameObject>> take() = 0;
    virtual const std::string& error() const = 0;
};

class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool hasScene(std::string_view name) const = 0;
    /// A build of the scene; null with `error` set when its file is missing or unreadable.
    virtual std::unique_ptr<SceneBuild> buildScene(Engine& engine, std::string_view name, std::string& error) = 0;
    /// The template's object, built in one go; null with `error` set when it is missing or broken.
    virtual std::unique_ptr<GameObject> buildTemplate(Engine& engine, std::string_view name, std::string& error) = 0;
    /// The screen size the content is laid out for.
    virtual Vec2 referenceResolution() const = 0;
    /// The name of the game's own data folder.
    virtual std::string appName() const = 0;
    /// This source as the modules above the core see it: the content folder's library.
    virtual ContentLibrary& library() = 0;

    using Opener = std::unique_ptr<SceneSource> (*)(const std::filesystem::path& root, Log& log);
    /// Called once, from a static initialiser of the module that provides the scenes.
    static bool provide(Opener opener);
    /// The source for a content folder. Throws std::logic_error when no module provides one
    /// (a build that left the content module out).
    static std::unique_ptr<SceneSource> open(const std::filesystem::path& root, Log& log);
};

}  // namespace engine
