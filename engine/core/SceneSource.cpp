#include "engine/core/SceneSource.hpp"

#include <stdexcept>

namespace engine {

namespace {
// Constant-initialised, so it is null before any static initialiser can call provide().
SceneSource::Opener sceneOpener = nullptr;
}  // namespace

bool SceneSource::provide(Opener opener) {
    sceneOpener = opener;
    return true;
}

std::unique_ptr<SceneSource> SceneSource::open(const std::filesystem::path& root, Log& log) {
    if (!sceneOpener) throw std::logic_error("no module provides scenes: the content module is not linked");
    return sceneOpener(root, log);
}

}  // namespace engine
