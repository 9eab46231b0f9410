/*
 * Turns the JSON of an animation file into a controller that Animators can run without checking it
 * again for unknown names. parse() reads parameters first, then states, then transitions, because
 * each later part looks up names from the earlier ones and keeps their positions. The readers
 * throw on the first fault, and parse() turns that into a message and a null result, so a
 * half-read controller does not get out. At the end it sorts the transitions into lists by the
 * state they leave, which Animator::takeTransition() walks.
 */
#include "engine/animation/AnimatorController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.hpp"
#include "engine/core/GameObject.hpp"  // the type registry, with what its templates need
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {

using nlohmann::json;

// A type of its own, so that a reader can give up at any depth and parse() can catch it without
// hiding unrelated errors.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets functions such as kindFromName() end in a call to it without returning a
// value. An empty where is for faults of the file as a whole.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ParseError(where.empty() ? what : where + ": " + what);
}

// A whole JSON number that fits an int; huge numbers are refused rather than wrapped.
bool wholeInt(const json& j, int& out) {
    if (!j.is_number_integer()) return false;
    // The library keeps non-negative numbers as unsigned, and a huge one read as signed could turn
    // negative and pass the range test. So 3000000000 is refused here, being above 2147483647, and
    // 2.0 is refused above as it is not an integer in JSON.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<int>::max())) return false;
        out = int(u);
        return true;
    }
    auto i = j.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = int(i);
    return true;
}

// Refuses a misspelt key such as "framerate", which would otherwise be ignored and leave a default
// in force. Callers first make sure that j is an object.
void onlyKeys(const json& j, std::initializer_list<std::string_view> keys, const std::string& where) {
    for (auto& [k, v] : j.items())
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) fail(where, "unknown key \"" + k + "\"");
}

// Null means that the key is absent. A key written with the JSON value null is present and goes on
// to fail the caller's type test.
const json* member(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// An empty result can only mean that an optional key is absent, since an empty text in the file is
// refused. Callers use empty() as "not given".
std::string getString(const json& j, const char* key, const std::string& where, bool required = true) {
    const json* v = member(j, key);
    if (!v) {
        if (required) fail(where, std::string("needs a \"") + key + "\"");
        return {};
    }
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        fail(where, std::string("\"") + key + "\" must be a non-empty text");
    return v->get<std::string>();
}

float getNumber(const json& j, const char* key, float fallback, const std::string& where) {
    const json* v = member(j, key);
    if (!v) return fallback;
    if (!v->is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    float f = v->get<float>();
    // A number too large for a float, such as 1e300, arrives as infinity and is refused here.
    if (!std::isfinite(f)) fail(where, std::string("\"") + key + "\" must be finite");
    return f;
}

bool getBool(const json& j, const char* key, bool fallback, const std::string& where) {
    const json* v = member(j, key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
    return v->get<bool>();
}

const json& getArray(const json& j, const char* key, const std::string& where) {
    // Static because the function returns a reference; a missing list is read as one with no
    // entries.
    static const json empty = json::array();
    const json* v = member(j, key);
    if (!v) return empty;
    if (!v->is_array()) fail(where, std::string("\"") + key + "\" must be a list");
    return *v;
}

AnimatorParameterKind kindFromName(const std::string& s, const std::string& where) {
    if (s == "bool") return AnimatorParameterKind::Bool;
    if (s == "int") return AnimatorParameterKind::Int;
    if (s == "float") return AnimatorParameterKind::Float;
    if (s == "trigger") return AnimatorParameterKind::Trigger;
    fail(where, "unknown parameter type \"" + s + "\" (bool, int, float or trigger)");
}

void readParameter(const json& p, AnimatorController& c) {
    if (!p.is_object()) fail("parameters", "every parameter is an object with a name and a type");
    std::string name = getString(p, "name", "parameters");
    std::string where = "parameter \"" + name + "\"";
    onlyKeys(p, {"name", "type", "default"}, where);
    // Tested before this parameter is added, so a match is an earlier one. Lookups by name stop at
    // the first match, and a second would never be reached.
    if (c.findParameter(name) >= 0) fail(where, "declared twice");
    AnimatorParameter a;
    a.name = name;
    // The same program-wide number that behaviours get for this name, so that their writes by
    // number find the declared parameter.
    a.id = Animator::parameterId(name);
    a.kind = kindFromName(getString(p, "type", where), where);
    if (const json* d = member(p, "default")) {
        switch (a.kind) {
            case AnimatorParameterKind::Bool:
            case AnimatorParameterKind::Trigger:
                if (!d->is_boolean()) fail(where, "\"default\" must be true or false");
                a.flag = d->get<bool>();
                break;
            case AnimatorParameterKind::Int:
                // Has to be written as an integer: 3 is accepted, 3.0 is not.
                if (!wholeInt(*d, a.integer)) fail(where, "\"default\" must be a whole number in the int range");
                break;
            case AnimatorParameterKind::Float:
                if (!d->is_number()) fail(where, "\"default\" must be a number");
                a.number = d->get<float>();
                break;
        }
    }
    c.parameters.push_back(std::move(a));
}

// For events that name no component, where no single operation can say which type it expects, so
// the JSON form decides: 3 becomes an int, 3.5 a float. An integer beyond the int range is refused
// instead of sliding into a float and losing digits.
Value genericArgument(const json& j, const std::string& where) {
    if (j.is_boolean()) return j.get<bool>();
    if (int whole = 0; wholeInt(j, whole)) return whole;
    if (j.is_number_integer()) fail(where, "\"argument\" is beyond the int range");
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    fail(where, "\"argument\" must be a bool, a number or a text");
}

// Needs the state's length, so readState() calls it after that is known. The operation is read
// before the keys are checked so that messages can name the event.
AnimationEvent readEvent(const json& e, const AnimatorState& s, const std::string& stateWhere) {
    if (!e.is_object()) fail(stateWhere, "every event is an object with a time and an operation");
    AnimationEvent ev;
    ev.operation = getString(e, "operation", stateWhere + ": event");
    std::string where = stateWhere + ": event \"" + ev.operation + "\"";
    onlyKeys(e, {"time", "target", "component", "operation", "argument"}, where);
    ev.target = getString(e, "target", where, false);
    ev.time = getNumber(e, "time", 0, where);
    ev.component = getString(e, "component", where, false);
    if (ev.time < 0) fail(where, "\"time\" must not be negative");
    // An event past the end might never fire, so it is refused. For a length of 0.5, 0.5 passes
    // and 0.6 does not; the allowance covers rounding in a length made by division. A state of
    // length 0 takes events at time 0.
    if (ev.time > s.length + 1e-6f)
        fail(where, "at " + toString(Value(ev.time)) + " s it is past the state's length of " +
                        toString(Value(s.length)) + " s (give the state a \"length\")");
    const json* arg = member(e, "argument");
    if (!ev.component.empty()) {
        // Looked up while parsing, so a wrong component or operation name shows when the file is
        // loaded and not when the event comes due. The component type must therefore be registered
        // before the file is parsed.
        const TypeInfo* type = TypeRegistry::instance().find(ev.component);
        if (!type) fail(where, "unknown component type \"" + ev.component + "\"");
        const OperationInfo* op = type->operation(ev.operation);
        if (!op) fail(where, ev.component + " has no operation \"" + ev.operation + "\"");
        // Converts the argument to the type the operation declares, once, so each firing uses the
        // finished value.
        if (arg && !argumentFromJson(*arg, op->arg, ev.argument))
            fail(where, "\"argument\" does not suit " + ev.component + "." + ev.operation);
    } else if (arg) {
        ev.argument = genericArgument(*arg, where);
    }
    return ev;
}

// The order of the steps matters: pictures and frames give the frame count, that and the frame
// rate give the length, and events are checked against the length.
void readState(const json& j, AnimatorController& c) {
    if (!j.is_object()) fail("states", "every state is an object with a name");
    AnimatorState s;
    s.name = getString(j, "name", "states");
    std::string where = "state \"" + s.name + "\"";
    onlyKeys(j, {"name", "picture", "pictures", "frames", "frameSize", "frameRate", "length", "loop", "speed", "events"},
             where);
    if (c.findState(s.name) >= 0) fail(where, "declared twice");
    if (member(j, "picture") && member(j, "pictures")) fail(where, "give \"picture\" or \"pictures\", not both");
    if (member(j, "picture")) s.pictures.push_back(getString(j, "picture", where));
    for (auto& p : getArray(j, "pictures", where)) {
        if (!p.is_string() || p.get_ref<const std::string&>().empty())
            fail(where, "\"pictures\" must list picture paths");
        s.pictures.push_back(p.get<std::string>());
    }
    for (auto& f : getArray(j, "frames", where)) {
        int frame = 0;
        if (!wholeInt(f, frame) || frame < 0) fail(where, "\"frames\" must list frame numbers from 0");
        s.frames.push_back(frame);
    }
    // Frame numbers pick cells of a single sheet, so they mean nothing with a list of pictures or
    // with none.
    if (!s.frames.empty() && s.pictures.size() != 1) fail(where, "\"frames\" needs one \"picture\" (a sheet)");
    if (const json* fs = member(j, "frameSize")) {
        if (!fs->is_array() || fs->size() != 2 || !(*fs)[0].is_number() || !(*fs)[1].is_number() ||
            (*fs)[0].get<float>() < 0 || (*fs)[1].get<float>() < 0)
            fail(where, "\"frameSize\" must be [width, height] in pixels");
        s.frameSize = {(*fs)[0].get<float>(), (*fs)[1].get<float>()};
    }
    s.frameRate = getNumber(j, "frameRate", s.frameRate, where);
    // Must come before the length is worked out, which divides by the frame rate.
    if (s.frameRate <= 0) fail(where, "\"frameRate\" must be above 0");
    int frames = s.frameCount();
    // Four frames at 8 per second give 0.5 s, and one picture or none gives 0. A "length" in the
    // file takes precedence, whatever the frames add up to.
    s.length = getNumber(j, "length", frames > 1 ? float(frames) / s.frameRate : 0.0f, where);
    if (s.length < 0) fail(where, "\"length\" must not be negative");
    s.loop = getBool(j, "loop", s.loop, where);
    s.speed = getNumber(j, "speed", s.speed, where);
    if (s.speed < 0) fail(where, "\"speed\" must not be negative");
    for (auto& e : getArray(j, "events", where)) s.events.push_back(readEvent(e, s, where));
    // fireEvents() goes through the list as it stands, so this makes events of a pass fire in time
    // order. Stable, so those at the same time keep the file's order.
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    c.states.push_back(std::move(s));
}

AnimatorCondition readCondition(const json& j, const AnimatorController& c, const std::string& transitionWhere) {
    if (!j.is_object()) fail(transitionWhere, "every condition is an object with a parameter");
    std::string name = getString(j, "parameter", transitionWhere + ": condition");
    std::string where = transitionWhere + ": condition on \"" + name + "\"";
    onlyKeys(j, {"parameter", "op", "value"}, where);
    AnimatorCondition cond;
    // Keeps the position instead of the name. It fits an Animator's own list too, because load()
    // puts the declared parameters first in this same order.
    cond.parameter = c.findParameter(name);
    if (cond.parameter < 0) fail(where, "the parameter is not declared in \"parameters\"");
    std::string op = getString(j, "op", where, false);
    if (!op.empty() && !compareOpFromString(op, cond.op)) fail(where, "unknown \"op\" \"" + op + "\"");
    const json* value = member(j, "value");
    switch (c.parameters[std::size_t(cond.parameter)].kind) {
        case AnimatorParameterKind::Trigger:
            // Being set is the whole test for a trigger, so anything to compare with would have no
            // effect.
            if (!op.empty() || value) fail(where, "a trigger condition takes no \"op\" or \"value\"");
            break;
        case AnimatorParameterKind::Bool:
            // A bool has no order, and parametersHold() would treat any operator other than == as
            // !=.
            if (cond.op != CompareOp::Eq && cond.op != CompareOp::Ne) fail(where, "a bool compares with == or !=");
            cond.flag = getBool(j, "value", true, where);
            break;
        case AnimatorParameterKind::Int: {
            int whole = 0;
            if (!value || !wholeInt(*value, whole)) fail(where, "\"value\" must be a whole number in the int range");
            // Stored as a float because int and float conditions share compare(), which works on
            // floats.
            cond.value = float(whole);
            break;
        }
        case AnimatorParameterKind::Float:
            if (!value || !value->is_number()) fail(where, "\"value\" must be a number");
            cond.value = value->get<float>();
            break;
    }
    return cond;
}

void readTransition(const json& j, AnimatorController& c) {
    if (!j.is_object()) fail("transitions", "every transition is an object with \"from\" (or \"anyState\") and \"to\"");
    std::string to = getString(j, "to", "transitions");
    bool any = getBool(j, "anyState", false, "transition to \"" + to + "\"");
    // "from" is required unless "anyState" is true. "to" was read first so that the messages about
    // these two can already name the transition.
    std::string from = getString(j, "from", "transition to \"" + to + "\"", !any);
    std::string where = "transition " + (any ? std::string("from any state") : "from \"" + from + "\"") + " to \"" + to + "\"";
    onlyKeys(j, {"from", "anyState", "to", "conditions", "exitTime", "canTransitionToSelf"}, where);
    if (any && !from.empty()) fail(where, "give \"from\" or \"anyState\", not both");
    AnimatorTransition t;
    t.to = c.findState(to);
    // All the states have been read by now, so a transition may name one that stands later in the
    // file.
    if (t.to < 0) fail(where, "no state named \"" + to + "\"");
    if (!any) {
        t.from = c.findState(from);
        // A failed lookup must stop here: a from below 0 is how parse() and takeTransition()
        // recognise an any-state transition.
        if (t.from < 0) fail(where, "no state named \"" + from + "\"");
    }
    for (auto& cond : getArray(j, "conditions", where)) t.conditions.push_back(readCondition(cond, c, where));
    if (member(j, "exitTime")) {
        t.hasExitTime = true;
        t.exitTime = getNumber(j, "exitTime", 1, where);
        if (t.exitTime < 0) fail(where, "\"exitTime\" must not be negative");
    } else if (t.conditions.empty()) {
        t.hasExitTime = true;  // nothing else would ever end the state: leave at its end
    }
    t.canTransitionToSelf = getBool(j, "canTransitionToSelf", false, where);
    c.transitions.push_back(std::move(t));
}

}  // namespace

// Four entries in "frames" over one sheet count as 4, a lone picture as 1, a state without
// pictures as 0. The Animator animates only when this is above 1.
int AnimatorState::frameCount() const {
    if (!frames.empty()) return int(frames.size());
    return int(pictures.size());
}

// -1 when there is none. Also used during parsing, when it sees just the states read so far, which
// is how a second state of the same name is noticed.
int AnimatorController::findState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

// The position found is also the one conditions store; Animator::load() takes a negative result to
// mean that the file does not declare the parameter.
int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

// Null with error set when the file is wrong; on success error is left as it was. The result is
// const because Animators share it and keep their own state and parameter values.
std::shared_ptr<const AnimatorController> AnimatorController::parse(const nlohmann::json& root, const std::string& file,
                                                                   std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    try {
        if (!root.is_object()) fail("", "an animation file is an object with \"parameters\", \"states\", \"transitions\"");
        onlyKeys(root, {"parameters", "states", "transitions", "defaultState"}, "");
        for (auto& p : getArray(root, "parameters", "")) readParameter(p, *c);
        for (auto& s : getArray(root, "states", "")) readState(s, *c);
        std::string def = getString(root, "defaultState", "", false);
        if (!def.empty()) {
            c->defaultState = c->findState(def);
            if (c->defaultState < 0) fail("", "\"defaultState\": no state named \"" + def + "\"");
        }
        for (auto& t : getArray(root, "transitions", "")) readTransition(t, *c);
    } catch (const ParseError& e) {
        error = file + ": " + e.what();
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        // Faults the library itself raises while a value is read are reported in the same way as
        // those found by the readers.
        error = file + ": " + e.what();
        return nullptr;
    }
    // One list for each state, even if it stays empty, so the Animator can index by its current
    // state directly.
    c->transitionsFrom.resize(c->states.size());
    for (std::size_t i = 0; i < c->transitions.size(); ++i) {
        const AnimatorTransition& t = c->transitions[i];
        // Going through in file order keeps each list in that order, which decides which
        // transition wins. If 0 and 2 leave Closed and 1 leaves any state, Closed gets 0 and 2,
        // and the any-state list gets 1.
        if (t.from < 0) c->anyStateTransitions.push_back(int(i));
        else c->transitionsFrom[std::size_t(t.from)].push_back(int(i));
    }
    return c;
}

}  // namespace engine
