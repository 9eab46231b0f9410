/*
 * Plays a parsed animation file on one object: parameters go in, a picture and calls to component
 * operations come out. load() gets the shared controller, merges its declared parameters into
 * params_ and enters the default state. After that update() moves the state's time on, fires the
 * events it passed, tries the transitions and last shows the due frame. Each way into a state goes
 * through enter(), which resets the state's clock and bumps entries_, so running code can tell
 * that a jump happened. transitionsDue_ and exitTimeDueAt_ hold takeTransition() back while its
 * answer cannot have changed.
 */
#include "engine/animation/Animator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/AnimationLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

namespace {
// A long stall still fires each pass's events, up to this many passes.
constexpr long kMaxPassesPerFrame = 64;

std::string_view kindName(AnimatorParameterKind k) {
    switch (k) {
        case AnimatorParameterKind::Bool: return "bool";
        case AnimatorParameterKind::Int: return "int";
        case AnimatorParameterKind::Float: return "float";
        case AnimatorParameterKind::Trigger: return "trigger";
    }
    return "?";
}

// A state time no animation reaches.
constexpr double kNever = std::numeric_limits<double>::infinity();

// Eq and Ne compare exactly, with no tolerance, so a float built up by many additions may miss the
// value it is tested for; Le and Ge suit such parameters better.
bool compare(float a, CompareOp op, float b) {
    switch (op) {
        case CompareOp::Eq: return a == b;
        case CompareOp::Ne: return a != b;
        case CompareOp::Lt: return a < b;
        case CompareOp::Le: return a <= b;
        case CompareOp::Gt: return a > b;
        case CompareOp::Ge: return a >= b;
    }
    return false;
}
}  // namespace

void Animator::describe(TypeBuilder<Animator>& type) {
    // An edit of this field just raises controllerEdited_; the file is loaded later, when awake(),
    // update() or play() next calls load().
    type.field("controller", &Animator::controllerPath_, &Animator::controllerEdited)
        .field("speed", &Animator::speed)
        .readable("currentState", &Animator::currentState)
        .readable("normalizedTime", &Animator::normalizedTime)
        .readable("stateTime", &Animator::stateTime)
        .readable("parameters", &Animator::parameterSummary)
        .operation("play", &Animator::play)
        .operation("setTrigger", &Animator::setTriggerByName)
        .operation("resetTrigger", &Animator::resetTriggerByName);
}

// --- parameters ---

const AnimatorParameter* Animator::find(std::string_view name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

AnimatorParameter* Animator::find(std::string_view name) {
    // Shares the const search. The cast is allowed because this overload runs on a non-const
    // Animator, whose params_ are not const themselves.
    return const_cast<AnimatorParameter*>(static_cast<const Animator*>(this)->find(name));
}

// The key, not the message, decides what counts as a repeat, and the list belongs to this
// Animator, so two objects with the same fault each report it. Prefixes such as "kind:" and "get:"
// keep different faults of one name apart. Const, with warned_ mutable, because the getters report
// too.
void Animator::warnOnce(const std::string& key, const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    engine().log().warning("Animator on \"" + gameObject().path() + "\": " + message);
}

namespace {
// Every parameter name ever looked up by number, in the order they first were. Ids stay valid
// for the life of the program; the names are few (those the content and the behaviours use).
std::vector<std::string>& parameterNames() {
    // Built on first use, so an id may be asked for while other static objects are still being set
    // up.
    static std::vector<std::string> names;
    return names;
}
}  // namespace

// The id is the name's position in the shared table: the first name gets 0, the next new one 1,
// and a known name its old number. Nothing is ever removed or reordered, as that would change the
// meaning of ids callers have kept.
AnimatorParameterId Animator::parameterId(std::string_view name) {
    auto& names = parameterNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return AnimatorParameterId(i);
    names.emplace_back(name);
    return AnimatorParameterId(names.size() - 1);
}

// Rebuilds the table from parameter number to position. With ids 5 and 2 in params_, the first
// pass grows the table to six entries of -1 and sets [5] = 0, the second sets [2] = 1. It must run
// after each change to the order or size of params_, or lookups by number would reach the wrong
// parameter.
void Animator::indexParameters() {
    placeOfId_.clear();
    for (std::size_t i = 0; i < params_.size(); ++i) {
        auto id = std::size_t(params_[i].id);
        if (placeOfId_.size() <= id) placeOfId_.resize(id + 1, -1);
        placeOfId_[id] = int(i);
    }
}

// Null when the name exists with another kind: the parameter keeps its kind and value, and write()
// ignores the null. The pointer returned holds until params_ next grows or is replaced, so use it
// at once.
AnimatorParameter* Animator::findOrCreate(std::string_view name, AnimatorParameterKind kind) {
    if (AnimatorParameter* p = find(name)) {
        if (p->kind == kind) return p;
        warnOnce("kind:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                                  std::string(kindName(p->kind)) + ", not a " +
                                                  std::string(kindName(kind)));
        return nullptr;
    }
    AnimatorParameter p;
    p.name = std::string(name);
    p.id = parameterId(name);
    p.kind = kind;
    params_.push_back(std::move(p));
    indexParameters();
    return &params_.back();
}

// The view points into the shared table and may dangle once a new name is added there.
// findOrCreate() can pass it on because that name is already in the table, so parameterId() adds
// nothing.
std::string_view Animator::nameOf(AnimatorParameterId id) {
    const auto& names = parameterNames();
    return id >= 0 && std::size_t(id) < names.size() ? std::string_view(names[std::size_t(id)]) : std::string_view();
}

// A missing parameter and one of the wrong kind both go on to the form by name, which creates the
// first and reports the second. A number that was never handed out has no name and gives null, so
// the write is dropped.
AnimatorParameter* Animator::findOrCreate(AnimatorParameterId id, AnimatorParameterKind kind) {
    if (auto* p = const_cast<AnimatorParameter*>(find(id)); p && p->kind == kind) return p;
    std::string_view name = nameOf(id);
    return name.empty() ? nullptr : findOrCreate(name, kind);
}

// Reading by number: a parameter of the wrong kind is reported by name, as reading by name does.
bool Animator::getBool(AnimatorParameterId id) const {
    const AnimatorParameter* p = find(id);
    // A trigger can be read as a bool: true from when it is set until it is reset or a transition
    // consumes it.
    if (p && (p->kind == AnimatorParameterKind::Bool || p->kind == AnimatorParameterKind::Trigger)) return p->flag;
    return p ? getBool(nameOf(id)) : false;
}

int Animator::getInteger(AnimatorParameterId id) const {
    const AnimatorParameter* p = find(id);
    if (p && p->kind == AnimatorParameterKind::Int) return p->integer;
    return p ? getInteger(nameOf(id)) : 0;
}

float Animator::getFloat(AnimatorParameterId id) const {
    const AnimatorParameter* p = find(id);
    if (p && p->kind == AnimatorParameterKind::Float) return p->number;
    return p ? getFloat(nameOf(id)) : 0;
}

void Animator::setBool(std::string_view name, bool value) {
    // Like the other setters, goes through write(), which asks for the transitions to be tried
    // again if the value differs from the one held.
    write(findOrCreate(name, AnimatorParameterKind::Bool), &AnimatorParameter::flag, value);
}

void Animator::setInteger(std::string_view name, int value) {
    write(findOrCreate(name, AnimatorParameterKind::Int), &AnimatorParameter::integer, value);
}

void Animator::setFloat(std::string_view name, float value) {
    write(findOrCreate(name, AnimatorParameterKind::Float), &AnimatorParameter::number, value);
}

void Animator::setTrigger(std::string_view name) {
    write(findOrCreate(name, AnimatorParameterKind::Trigger), &AnimatorParameter::flag, true);
}

void Animator::resetTrigger(std::string_view name) {
    // Resetting a trigger that does not exist creates it, unset.
    write(findOrCreate(name, AnimatorParameterKind::Trigger), &AnimatorParameter::flag, false);
}

bool Animator::getBool(std::string_view name) const {
    // A missing parameter reads as false without a message; one of another kind also reads as
    // false but is reported. The int and float getters do the same with 0.
    const AnimatorParameter* p = find(name);
    if (!p) return false;
    if (p->kind == AnimatorParameterKind::Bool || p->kind == AnimatorParameterKind::Trigger) return p->flag;
    warnOnce("get:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                             std::string(kindName(p->kind)) + ", not a bool");
    return false;
}

int Animator::getInteger(std::string_view name) const {
    const AnimatorParameter* p = find(name);
    if (!p) return 0;
    if (p->kind == AnimatorParameterKind::Int) return p->integer;
    warnOnce("get:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                             std::string(kindName(p->kind)) + ", not an int");
    return 0;
}

float Animator::getFloat(std::string_view name) const {
    const AnimatorParameter* p = find(name);
    if (!p) return 0;
    if (p->kind == AnimatorParameterKind::Float) return p->number;
    warnOnce("get:" + std::string(name), "parameter \"" + std::string(name) + "\" is a " +
                                             std::string(kindName(p->kind)) + ", not a float");
    return 0;
}

bool Animator::hasParameter(std::string_view name) const { return find(name) != nullptr; }

// Gives one line in the order of params_, such as "Open=true, state=2, Attack=unset".
std::string Animator::parameterSummary() const {
    std::string s;
    for (auto& p : params_) {
        if (!s.empty()) s += ", ";
        s += p.name + "=";
        switch (p.kind) {
            case AnimatorParameterKind::Bool: s += p.flag ? "true" : "false"; break;
            case AnimatorParameterKind::Int: s += std::to_string(p.integer); break;
            case AnimatorParameterKind::Float: s += toString(Value(p.number)); break;
            case AnimatorParameterKind::Trigger: s += p.flag ? "set" : "unset"; break;
        }
    }
    return s;
}

// --- the file and its states ---

void Animator::setController(std::string path) {
    controllerPath_ = std::move(path);
    // Forces load() past its same-path test, so naming the current file again starts it over from
    // the default state.
    loaded_ = false;
    load();
}

void Animator::awake() { load(); }

void Animator::load() {
    controllerEdited_ = false;
    // An edit that leaves the path as it was ends here, and the running state goes on undisturbed.
    if (loaded_ && loadedPath_ == controllerPath_) return;
    // Marked as loaded even if the file turns out unusable, or update() would ask for it again
    // each frame.
    loaded_ = true;
    loadedPath_ = controllerPath_;
    ctrl_ = controllerPath_.empty() ? nullptr : engine().service<AnimationLibrary>().find(controllerPath_);
    // Goes together with the change of ctrl_: other methods take a state_ of 0 or more to mean
    // that ctrl_ is set and has that state.
    state_ = -1;
    if (!ctrl_) return;
    // Declared parameters take the first places, so conditions index them directly; values set
    // before the file was loaded are kept.
    std::vector<AnimatorParameter> merged = ctrl_->parameters;
    // A parameter that already exists with the declared kind replaces the default. With another
    // kind the declared one wins and the value set earlier is lost, since conditions were checked
    // against the declared kind.
    for (auto& d : merged) {
        const AnimatorParameter* old = find(d.name);
        if (!old) continue;
        if (old->kind == d.kind) d = *old;
        else
            warnOnce("kind:" + d.name, "parameter \"" + d.name + "\" was set as a " + std::string(kindName(old->kind)) +
                                           " but " + ctrl_->file + " declares a " + std::string(kindName(d.kind)));
    }
    // Undeclared parameters follow the declared ones. With Open and jump declared and hits and
    // jump present, the result is Open, jump, hits, with jump keeping its earlier value.
    for (auto& p : params_)
        if (ctrl_->findParameter(p.name) < 0) merged.push_back(std::move(p));
    params_ = std::move(merged);
    indexParameters();
    if (!ctrl_->states.empty()) {
        enter(ctrl_->defaultState);
        applyPicture();
    }
}

bool Animator::hasState(std::string_view name) const { return ctrl_ && ctrl_->findState(name) >= 0; }

const std::string& Animator::currentState() const {
    static const std::string none;
    return state_ >= 0 ? ctrl_->states[std::size_t(state_)].name : none;
}

float Animator::normalizedTime() const {
    if (state_ < 0) return 0;
    float length = ctrl_->states[std::size_t(state_)].length;
    // time_ is not wrapped at the end of a pass, so this grows past 1, for states that do not loop
    // as well.
    return length > 0 ? float(time_ / length) : 1.0f;
}

void Animator::play(const std::string& state) {
    // Brings in a file named since the last load first, so the state is looked up in the right
    // one.
    load();
    int s = ctrl_ ? ctrl_->findState(state) : -1;
    if (s < 0) {
        warnOnce("play:" + state, ctrl_ ? "no state named \"" + state + "\" in " + ctrl_->file
                                        : "cannot play \"" + state + "\": no animation file");
        return;
    }
    // Playing the current state restarts it. The picture is put up at once rather than at the next
    // update().
    enter(s);
    applyPicture();
}

// Resets all that depends on the state's time. eventsUpTo_ starts at -1 rather than 0 so that an
// event at time 0 still counts as ahead, and shownFrame_ at -1 so that frame 0 is written even if
// the last state also showed its frame 0.
void Animator::enter(int state) {
    state_ = state;
    time_ = 0;
    eventsUpTo_ = -1;
    ++entries_;
    shownFrame_ = -1;
    transitionsDue_ = true;
    nextFrameAt_ = 0;
}

void Animator::update() {
    if (!loaded_ || controllerEdited_) load();  // the file may have been named after creation
    if (state_ < 0) return;
    const AnimatorState& s = ctrl_->states[std::size_t(state_)];
    double dt = double(engine().time().deltaTime()) * speed * s.speed;
    // Time does not run backwards: a negative speed holds the state where it is.
    if (dt > 0) time_ += dt;
    if (!s.events.empty()) {
        // Remembers which entry this is. If an event enters a state, even the same one again, s
        // and the time belong to the past, so the rest of this update is skipped.
        unsigned entry = entries_;
        fireEvents(eventsUpTo_, time_);
        if (isRemoved() || entries_ != entry) return;  // an event moved the animation on itself
    } else {
        eventsUpTo_ = time_;
    }
    if (transitionsDue_ || time_ >= exitTimeDueAt_) takeTransition();
    // Without a renderer this is tried each update, so a SpriteRenderer added later is picked up.
    if (time_ >= nextFrameAt_ || !sprite_) applyPicture();
}

// --- transitions ---

bool Animator::exitTimeReached(const AnimatorTransition& t) const {
    if (!t.hasExitTime) return true;
    const AnimatorState& s = ctrl_->states[std::size_t(state_)];
    float n = normalizedTime();
    // Looks at the fraction of the current pass: with an exit time of 0.75, 2.8 passes has reached
    // it and 3.1 has not.
    if (s.loop && s.length > 0 && t.exitTime < 1) return n - std::floor(n) >= t.exitTime;
    // The small allowance keeps float rounding from holding a transition back at the very end.
    return n + 1e-6f >= t.exitTime;
}

// The state time at which to try a waiting transition again. For a loop of length 2 with exit time
// 0.75, now at 2.3 passes, at is 2.75; less 0.000275 and times 2 that gives about 5.4995 seconds.
double Animator::exitTimeComesAt(const AnimatorTransition& t) const {
    const AnimatorState& s = ctrl_->states[std::size_t(state_)];
    if (s.length <= 0) return kNever;  // its normalized time stays at 1
    double n = normalizedTime();
    // Asked only while the exit time is not reached: a loop's fraction comes later in this pass.
    double at = s.loop && t.exitTime < 1 ? std::floor(n) + t.exitTime : t.exitTime - 1e-6;
    // A little early, as normalized time is rounded to a float: a pass tried too soon only finds
    // the exit time not yet reached.
    return (at - 1e-4 * std::max(1.0, at)) * s.length;
}

bool Animator::parametersHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        // A condition holds a position among the declared parameters, which fits params_ because
        // load() puts those first in the file's order.
        const AnimatorParameter& p = params_[std::size_t(c.parameter)];
        switch (p.kind) {
            case AnimatorParameterKind::Trigger:
                if (!p.flag) return false;
                break;
            case AnimatorParameterKind::Bool:
                // Fails when equality and the operator disagree. For a flag of true, a value of
                // false and !=, both sides are false, so the condition holds.
                if ((p.flag == c.flag) != (c.op == CompareOp::Eq)) return false;
                break;
            case AnimatorParameterKind::Int:
                if (!compare(float(p.integer), c.op, c.value)) return false;
                break;
            case AnimatorParameterKind::Float:
                if (!compare(p.number, c.op, c.value)) return false;
                break;
        }
    }
    return true;
}

bool Animator::takeTransition() {
    // Until a parameter changes, this pass can only come out otherwise once the exit time of a
    // transition whose conditions hold comes.
    transitionsDue_ = false;
    // Both fields are cleared before the search, because enter() raises transitionsDue_ for the
    // new state and clearing it afterwards would lose that.
    exitTimeDueAt_ = kNever;
    auto tryOne = [&](int index) {
        const AnimatorTransition& t = ctrl_->transitions[std::size_t(index)];
        // Without this an any-state transition whose conditions stay true would restart its own
        // target again and again. One that names its state in "from" may lead back to it.
        if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf) return false;
        if (!parametersHold(t)) return false;
        if (!exitTimeReached(t)) {
            // Keeps the earliest of the waiting exit times. Transitions whose conditions fail add
            // none, as a parameter has to change first.
            exitTimeDueAt_ = std::min(exitTimeDueAt_, exitTimeComesAt(t));
            return false;
        }
        // Triggers are consumed once nothing else stands in the way, so one set early stays set
        // while its transition waits for the exit time.
        for (const AnimatorCondition& c : t.conditions) {
            AnimatorParameter& p = params_[std::size_t(c.parameter)];
            if (p.kind == AnimatorParameterKind::Trigger) p.flag = false;
        }
        enter(t.to);
        return true;
    };
    for (int i : ctrl_->anyStateTransitions)
        if (tryOne(i)) return true;
    // Read before any entry, so state_ is still the old state; the new state's own transitions
    // wait for the next update().
    for (int i : ctrl_->transitionsFrom[std::size_t(state_)])
        if (tryOne(i)) return true;
    return false;
}

// --- events ---

void Animator::fireEvents(double from, double to) {
    // Set before any event runs: an event that enters a state resets this to -1, and a later write
    // would undo that. Passes beyond the limit are thereby dropped, not made up later.
    eventsUpTo_ = to;
    const AnimatorState& s = ctrl_->states[std::size_t(state_)];
    if (s.events.empty() || to <= from) return;
    const unsigned entry = entries_;
    // Fires what lies after from and up to to, so a time on the border between two updates fires
    // once. False tells the loops to stop.
    auto fire = [&](const AnimationEvent& e, double at) {
        if (at <= from || at > to) return true;
        callEvent(e);
        return !isRemoved() && entries_ == entry;
    };
    if (s.loop && s.length > 0) {
        const double length = s.length;
        // Each event is placed in state time for each pass the step touches. With length 2, an
        // event at 0.5 and a step from 1.9 to 4.6, passes 0 to 2 give 0.5, 2.5 and 4.5, and the
        // last two fire.
        long first = from < 0 ? 0 : long(std::floor(from / length));
        long last = std::min(long(std::floor(to / length)), first + kMaxPassesPerFrame);
        for (long pass = first; pass <= last; ++pass)
            for (const AnimationEvent& e : s.events)
                if (!fire(e, double(pass) * length + e.time)) return;
    } else {
        for (const AnimationEvent& e : s.events)
            if (!fire(e, e.time)) return;
    }
}

void Animator::callEvent(const AnimationEvent& e) {
    const std::string& stateName = currentState();
    GameObject* below = e.target.empty() ? &gameObject() : gameObject().findChild(e.target);
    if (!below) {
        warnOnce("event:" + stateName + ":" + e.target, "event of state \"" + stateName + "\": no object \"" + e.target +
                                                           "\" below the animated one");
        return;
    }
    GameObject& o = *below;
    std::string error;
    if (!e.component.empty()) {
        Component* c = o.findComponent(e.component);
        if (!c) {
            warnOnce("event:" + stateName + ":" + e.component + "." + e.operation,
                     "event of state \"" + stateName + "\": the object has no " + e.component);
            return;
        }
        if (!callOperation(*c, e.operation, e.argument, error)) warnOnce("event:" + stateName + ":" + error, error);
        return;
    }
    bool called = false;
    // Index loop: an operation may add components to the object.
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.component(i);
        // A removed component may still be in the list while the loop runs, so it is passed over.
        if (c.isRemoved() || !c.typeInfo() || !c.typeInfo()->operation(e.operation)) continue;
        called = true;
        callOperation(c, e.operation, e.argument, error);
        // Ends the loop only if this Animator was removed. If the operation made it jump to
        // another state, the object's other components are still called, and fireEvents() stops
        // before the next event.
        if (isRemoved()) return;
    }
    if (!called)
        warnOnce("event:" + stateName + ":" + e.operation,
                 "event of state \"" + stateName + "\": no component of the object has an operation \"" + e.operation +
                     "\"");
}

// --- the picture ---

void Animator::applyPicture() {
    if (state_ < 0) return;
    const AnimatorState& s = ctrl_->states[std::size_t(state_)];
    // A state without pictures leaves whatever the sprite shows.
    if (s.pictures.empty()) return;
    const int count = s.frameCount();
    int index = 0;
    double next = kNever;
    if (count > 1) {
        // Frames passed since the state began. At 8 frames per second, 0.8 s gives 6: with four
        // frames a loop shows index 2 and a single run stays on index 3. The loop's next frame is
        // then due just before 0.875 s.
        long f = long(std::floor(time_ * s.frameRate));
        index = s.loop ? int(f % count) : int(std::min<long>(f, count - 1));
        // A hair early, so rounding can never make a frame late.
        if (s.loop || f < count - 1) next = double(f + 1) / s.frameRate * (1 - 1e-9);
    }
    SpriteRenderer* sr = sprite_.get();
    // The frame is already up, so nothing is written, and changes other code made to the renderer
    // last until the frame changes.
    if (sr && index == shownFrame_) {
        nextFrameAt_ = next;
        return;
    }
    if (!sr) {
        sr = getComponent<SpriteRenderer>();
        sprite_ = sr;
        if (!sr) return;
    }
    shownFrame_ = index;
    nextFrameAt_ = next;
    // The index picks either a picture or a sheet frame, not both: the parser allows "frames" with
    // exactly one picture.
    const std::string& picture = s.pictures.size() > 1 ? s.pictures[std::size_t(index)] : s.pictures[0];
    if (sr->picture != picture) sr->picture = picture;
    sr->frame = s.frames.empty() ? 0 : s.frames[std::size_t(index)];
    sr->frameSize = s.frameSize;
}

}  // namespace engine
