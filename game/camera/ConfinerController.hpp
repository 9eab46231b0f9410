#pragma once
// Swaps the follow camera's confiner: the shapes a scene's camera may be fenced into are listed
// here, and the scene flow picks one by index (a door inside the scene) or by object name (the
// shape a scene change asked for). Sits on the scene controller's object.
//
// Every level keeps its follow camera on an object named "CM vcam1"; that object carries the
// engine's FollowCamera, whose confiner this drives.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {
class Collider;
class FollowCamera;
}  // namespace engine

namespace game {

class Game;

class ConfinerController : public engine::Component {
public:
    /// The object name of the follow camera in every level.
    static constexpr const char* kFollowCameraObject = "CM vcam1";

    engine::Ref<Game> game;
    engine::Ref<engine::FollowCamera> virtualCamera;
    /// The camera whose confiner is swapped (our follow camera carries its own).
    engine::Ref<engine::FollowCamera> confiner;
    /// Object name of the shape applied last; from the scene's start, the shape the follow
    /// camera starts in.
    std::string ConfinerInUse;
    std::vector<engine::Ref<engine::GameObject>> List_Of_Confiners;

    /// Finds the follow camera and records the shape it starts in, here and, unless the hub asks
    /// for one of the listed shapes, in the hub: the scene start saves what the hub holds.
    void awake() override;

    /// Makes `shape` the confiner and records its object's name. Null is refused with a warning.
    void setBoundingShape(engine::Collider* shape);
    /// Tells the confiner to read its shape again.
    void resetConfinerCachePath();

    /// Applies the collider of `List_Of_Confiners[index]`; false (with a warning) when there is
    /// no such entry or it has no collider.
    bool applyConfinerAt(int index);
    /// Applies the collider of every listed object with this name (an empty name matches
    /// nothing). True when one was applied.
    bool applyConfinerNamed(const std::string& name);

    static void describe(engine::TypeBuilder<ConfinerController>& type);

private:
    /// The object name of the shape the follow camera is fenced by now; empty for none.
    std::string currentShapeName() const;
    bool listsConfinerNamed(const std::string& name) const;
    void recordStartingConfiner();
};

}  // namespace game
