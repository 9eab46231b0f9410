#pragma once
// Finding objects by path, as content, scripts and the game name them ("Background/FXRedAlert").
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Finds an object below (or at) the given roots by name or path: the first segment matches any
/// object in scene order, the rest are children by name.
GameObject* findInRoots(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path,
                        bool includeInactive);
GameObject* findBelow(GameObject& start, std::string_view path, bool includeInactive);

}  // namespace engine
