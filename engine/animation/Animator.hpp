#pragma once
// An animation state machine. Holds named bool, int, float and trigger parameters; setting one
// that does not exist creates it, so an Animator with no animation file is a plain parameter
// store. With a file (the `controller` field, a content path), its states pick the picture of
// the object's SpriteRenderer, its transitions follow the parameters, and its animation events
// call content-callable operations of components on the same object at given times of a state.
// It advances in game time (× `speed` × the state's speed) in update().
//
// The animation file, content/animations/NAME.json:
//
//   {"parameters": [{"name": "Open", "type": "bool", "default": false},
//                   {"name": "state", "type": "int"}, {"name": "jump", "type": "float"},
//                   {"name": "Attack", "type": "trigger"}],
//    "defaultState": "Closed",                         // else the first state
//    "states": [
//      {"name": "Closed", "picture": "pictures/door.png"},
//      {"name": "Opening", "picture": "pictures/door_sheet.png", "frameSize": [32, 48],
//       "frames": [0, 1, 2, 3], "frameRate": 8, "loop": false,
//       "events": [{"time": 0.25, "component": "DoorSound", "operation": "play"}]},
//      {"name": "Walk", "pictures": ["pictures/walk1.png", "pictures/walk2.png"], "frameRate": 6},
//      {"name": "Blink", "length": 2, "speed": 1.5}],
//    "transitions": [
//      {"from": "Closed", "to": "Opening", "conditions": [{"parameter": "Open", "value": true}]},
//      {"from": "Opening", "to": "Open", "exitTime": 1},
//      {"anyState": true, "to": "Hit", "conditions": [{"parameter": "Attack"}]},
//      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "jump", "op": "<", "value": 0.1}]}]}
//
// States: a picture (a sheet, with "frames" of "frameSize" pixels) or a list of pictures, shown
// at "frameRate" frames per second; "length" in seconds defaults to frames / frameRate (0 for a
// single picture); "loop" defaults to true. A state without pictures leaves the sprite alone.
// Transitions: every condition must hold (bool: == or != a value, default true; int and float:
// "op" ==, !=, <, <=, >, >= "value"; trigger: set), and with "exitTime" the state's normalized
// time must have reached it (for a loop below 1, each pass's fraction). A transition without
// conditions leaves at the end of the state. Any-state transitions are tried first, then the
// current state's, in file order; the first that holds is taken, one per frame; the triggers of
// its conditions are consumed. A trigger that no transition takes stays set until reset.
// Events: "time" in seconds from the start of the state, within its length; each fires once
// per pass (again when a loop comes round). Without "component", every component of the object
// that has the operation is called. With "target" (a path below the animated object, such as
// "Hitbox"), the components of that object are called instead.
//
// The state is kept while the object is inactive. Parameter names are compared exactly.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class SpriteRenderer;

class Animator : public Component {
public:
    /// Multiplies the passing of time: 0 freezes the animation, 2 plays it twice as fast.
    float speed = 1;

    const std::string& controller() const { return controllerPath_; }
    /// The animation file as loaded (its states and their pictures); null without one.
    const AnimatorController* loadedController() const { return ctrl_.get(); }
    /// Loads an animation file now (empty: none), entering its default state. Parameters that
    /// exist keep their values; the file's declared parameters are added with their defaults.
    void setController(std::string path);

    /// The number of a parameter name. Behaviours that set parameters every frame look the
    /// number up once and use the forms below that take it, which find the parameter without
    /// comparing names. Setting by number creates a missing parameter as setting by name does.
    static AnimatorParameterId parameterId(std::string_view name);
    void setBool(AnimatorParameterId id, bool value) { write(id, AnimatorParameterKind::Bool, &AnimatorParameter::flag, value); }
    bool getBool(AnimatorParameterId id) const;
    void setInteger(AnimatorParameterId id, int value) {
        write(id, AnimatorParameterKind::Int, &AnimatorParameter::integer, value);
    }
    int getInteger(AnimatorParameterId id) const;
    void setFloat(AnimatorParameterId id, float value) {
        write(id, AnimatorParameterKind::Float, &AnimatorParameter::number, value);
    }
    float getFloat(AnimatorParameterId id) const;
    void setTrigger(AnimatorParameterId id) { write(id, AnimatorParameterKind::Trigger, &AnimatorParameter::flag, true); }
    void resetTrigger(AnimatorParameterId id) { write(id, AnimatorParameterKind::Trigger, &AnimatorParameter::flag, false); }

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const;
    std::span<const AnimatorParameter> parameters() const { return params_; }

    /// Jumps to a state from its start (reported once when there is no such state).
    void play(const std::string& state);
    bool hasState(std::string_view name) const;
    /// The current state's name; empty without an animation file.
    const std::string& currentState() const;
    /// Time in the state over its length: 1 at the end of the first pass, 2.5 halfway through
    /// the third of a loop. A state of length 0 reads 1.
    float normalizedTime() const;
    /// Seconds in the current state.
    float stateTime() const { return float(time_); }

    void awake() override;
    void update() override;

    static void describe(TypeBuilder<Animator>& type);

private:
    AnimatorParameter* find(std::string_view name);
    const AnimatorParameter* find(std::string_view name) const;
    const AnimatorParameter* find(AnimatorParameterId id) const {
        if (id < 0 || std::size_t(id) >= placeOfId_.size()) return nullptr;
        int at = placeOfId_[std::size_t(id)];
        return at >= 0 ? &params_[std::size_t(at)] : nullptr;
    }
    /// Sets a parameter by number. Behaviours do so every frame, so the common case (it is there,
    /// of that kind) is found inline; a changed value has the transitions tried again.
    template <class V>
    void write(AnimatorParameterId id, AnimatorParameterKind kind, V AnimatorParameter::*member, V value) {
        auto* p = const_cast<AnimatorParameter*>(find(id));
        write(p && p->kind == kind ? p : findOrCreate(id, kind), member, value);
    }
    template <class V>
    void write(AnimatorParameter* p, V AnimatorParameter::*member, V value) {
        if (!p) return;
        if (!(p->*member == value)) transitionsDue_ = true;
        p->*member = value;
    }
    AnimatorParameter* findOrCreate(std::string_view name, AnimatorParameterKind kind);
    AnimatorParameter* findOrCreate(AnimatorParameterId id, AnimatorParameterKind kind);
    /// The parameter's name for a message, found by its number.
    static std::string_view nameOf(AnimatorParameterId id);
    void indexParameters();
    void warnOnce(const std::string& key, const std::string& message) const;
    void controllerEdited() { controllerEdited_ = true; }
    void load();
    void enter(int state);
    bool parametersHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t) const;
    double exitTimeComesAt(const AnimatorTransition& t) const;
    bool takeTransition();
    void fireEvents(double from, double to);
    void callEvent(const AnimationEvent& e);
    void applyPicture();
    std::string parameterSummary() const;
    // Content-callable forms (a button can fire a trigger).
    void setTriggerByName(const std::string& name) { setTrigger(name); }
    void resetTriggerByName(const std::string& name) { resetTrigger(name); }

    std::string controllerPath_;
    std::string loadedPath_;
    bool loaded_ = false;
    bool controllerEdited_ = false;  // the field was set since the last load
    std::shared_ptr<const AnimatorController> ctrl_;
    std::vector<AnimatorParameter> params_;  // the file's declared ones first, in its order
    std::vector<int> placeOfId_;             // where each parameter number stands in params_ (-1: none)
    int state_ = -1;
    double time_ = 0;
    double eventsUpTo_ = -1;   // events at or before this time of the state have fired
    unsigned entries_ = 0;     // counts state entries, so events see a jump made by an event
    int shownFrame_ = -1;
    // Work in proportion to what changed: the transitions are tried again only once a parameter
    // changed, a state was entered or an exit time a transition waits for comes; the picture is
    // looked at again only when the next frame is due.
    bool transitionsDue_ = true;
    double exitTimeDueAt_ = 0;  // state time
    double nextFrameAt_ = 0;    // state time
    Ref<SpriteRenderer> sprite_;
    mutable std::vector<std::string> warned_;
};

}  // namespace engine
