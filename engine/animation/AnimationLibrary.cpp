/*
 * Hands out parsed animator controllers by path, sharing each one through a cache that is filled
 * either on first lookup or directly with given JSON.
 */
#include "engine/animation/AnimationLibrary.hpp"

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.hpp"

namespace engine {

// A failure is cached as null too, so it is logged once and later lookups return null without
// reading again.
std::shared_ptr<const AnimatorController> AnimationLibrary::find(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    std::string error;
    std::shared_ptr<const AnimatorController> c;
    if (auto json = engine_.content().json(path, error)) c = AnimatorController::parse(*json, std::string(path), error);
    if (!c) engine_.log().error("animation \"" + std::string(path) + "\": " + error);
    cache_.emplace(std::string(path), c);
    return c;
}

// Replaces any cached entry, even a null one; failed parsing leaves the cache as it was.
bool AnimationLibrary::add(const std::string& path, const nlohmann::json& root, std::string& error) {
    auto c = AnimatorController::parse(root, path, error);
    if (!c) return false;
    cache_[path] = c;
    return true;
}

}  // namespace engine
