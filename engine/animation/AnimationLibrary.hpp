#pragma once
// The animation files of the content folder, each parsed once and shared by every Animator
// that names it. A file that is missing or wrong is reported once, naming it and the fault.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/AnimatorController.hpp"
#include "engine/core/Engine.hpp"

namespace engine {

class AnimationLibrary : public EngineService {
public:
    explicit AnimationLibrary(Engine& engine) : engine_(engine) {}

    /// The controller at a content path ("animations/door.json"); null when it cannot be used.
    std::shared_ptr<const AnimatorController> find(std::string_view path);
    /// Puts a controller made in code under a path, replacing what was there (tests, tools).
    /// False with `error` set when it is wrong.
    bool add(const std::string& path, const nlohmann::json& root, std::string& error);

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache_;  // null: bad
};

}  // namespace engine
