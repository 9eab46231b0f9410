/*
 * Reads the layer list once, at construction, and then turns a layer name into its place in that
 * list. The constructor makes sure that "Default" is present, because empty and unknown names fall
 * back to its index.
 */
#include "engine/render/SortingLayers.hpp"

#include <algorithm>

#include "engine/content/ContentLibrary.hpp"

namespace engine {

SortingLayers::SortingLayers(Engine& engine) : engine_(engine) {
    const auto& config = engine.content().gameConfig();
    if (auto it = config.find("sortingLayers"); it != config.end()) {
        if (!it->is_array()) {
            engine.log().error("game.json: \"sortingLayers\" must be a list of names");
        } else {
            for (auto& n : *it) {
                if (n.is_string()) names_.push_back(n.get<std::string>());
                else engine.log().error("game.json: \"sortingLayers\" holds something that is not a name");
            }
        }
    }
    auto d = std::find(names_.begin(), names_.end(), "Default");
    if (d == names_.end()) names_.insert(names_.begin(), "Default");  // unlisted: behind the rest
    // Searched again, since the insertion invalidates `d`. With Background, Default, Foreground
    // the index is 1.
    defaultIndex_ = int(std::find(names_.begin(), names_.end(), "Default") - names_.begin());
}

int SortingLayers::index(std::string_view layer) {
    if (layer.empty()) return defaultIndex_;
    auto it = std::find(names_.begin(), names_.end(), layer);
    if (it != names_.end()) return int(it - names_.begin());
    std::string name(layer);
    // Unknown names are remembered, so a lookup repeated every frame warns once per name.
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.push_back(name);
        engine_.log().warning("sorting layer \"" + name + "\" is not listed in game.json; drawn in \"Default\"");
    }
    return defaultIndex_;
}

}  // namespace engine
