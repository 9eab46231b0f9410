#pragma once
// The drawing order of sorting layers, back to front, from the "sortingLayers" list of
// content/game.json (["Background", "Default", "Foreground"]). Within a layer, a renderer's
// sorting order decides. A name that is not listed (or an empty one) draws in "Default"; a
// missing name other than that is reported once.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.hpp"

namespace engine {

class SortingLayers : public EngineService {
public:
    explicit SortingLayers(Engine& engine);
    /// Position of the layer, back to front.
    int index(std::string_view layer);
    const std::vector<std::string>& names() const { return names_; }

private:
    Engine& engine_;
    std::vector<std::string> names_;
    std::vector<std::string> reported_;
    int defaultIndex_ = 0;
};

}  // namespace engine
