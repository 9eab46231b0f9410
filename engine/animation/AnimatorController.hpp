#pragma once
// The parsed form of an animation file (content/animations/NAME.json): parameters, states,
// transitions and animation events. One file is shared by every Animator that names it. The
// file's shape is described in Animator.hpp.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.hpp"
#include "engine/core/Value.hpp"

namespace engine {

enum class AnimatorParameterKind { Bool, Int, Float, Trigger };

/// A parameter's name as a number (Animator::parameterId), the same for every animation.
using AnimatorParameterId = int;

/// A parameter's value; which member counts depends on the kind (triggers use `flag`).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterId id = -1;
    AnimatorParameterKind kind = AnimatorParameterKind::Bool;
    bool flag = false;
    int integer = 0;
    float number = 0;
};

struct AnimatorCondition {
    int parameter = 0;  // index into AnimatorController::parameters
    CompareOp op = CompareOp::Eq;
    bool flag = true;   // bool conditions
    float value = 0;    // int and float conditions
};

/// At `time` seconds into a state: call `operation` of a component on the animated object, or on
/// the object below it at the path `target` (of type `component`, or of every component that
/// has the operation when that is empty).
struct AnimationEvent {
    float time = 0;
    std::string target;
    std::string component;
    std::string operation;
    Value argument;
};

struct AnimatorState {
    std::string name;
    std::vector<std::string> pictures;  // one per frame, or a single picture (a sheet)
    std::vector<int> frames;            // frames of the sheet, with a single picture
    Vec2 frameSize{0, 0};               // the sheet's frame size in pixels; 0: whole picture
    float frameRate = 12;
    float length = 0;  // seconds
    bool loop = true;
    float speed = 1;
    std::vector<AnimationEvent> events;  // by time
    /// Frames shown in turn (0 for a state without pictures).
    int frameCount() const;
};

struct AnimatorTransition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of the source state
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    /// Reads an animation file. Null with `error` naming the file and what is wrong.
    static std::shared_ptr<const AnimatorController> parse(const nlohmann::json& root, const std::string& file,
                                                           std::string& error);

    std::string file;
    std::vector<AnimatorParameter> parameters;  // declared, with their starting values
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;              // indices into transitions, in file order
    std::vector<std::vector<int>> transitionsFrom;     // per state, in file order
    int defaultState = 0;

    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
};

}  // namespace engine
