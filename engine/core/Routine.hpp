#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the engine once a frame.
//
//   Routine Blink() {
//       sprite->enabled = false;
//       co_await seconds(0.2f);     // game time; realSeconds() ignores the time scale
//       sprite->enabled = true;
//   }
//   startRoutine(Blink());
//
/// Contracts:
/// - Starting runs the body at once up to its first wait.
/// - A wait of t seconds resumes in the first later frame in which t seconds of that clock have
///   passed since the wait began; a wait of 0, like nextFrame(), resumes in the next frame.
/// - Due routines resume in the order in which they were started.
/// - A routine ends without resuming when it is stopped, when its component is removed, or when
///   its object is deactivated. Its locals are destroyed then.
/// - `co_await Other()` runs another routine to its end as part of this one.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Time;
class Log;

enum class WaitClock : std::uint8_t { None, Game, Real, Frame, Until };

struct RoutineEntry;

/// The coroutine type of a timed routine. Move-only; owns its frame until started.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a pool kept per size: routines are started all the time (a guard's
        // pause, an attack), and a frame's size is fixed for each routine function.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    /// Lets a routine wait for another routine: the child runs inside the parent.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().parent = parent;
            child.promise().entry = parent.promise().entry;
            return child;
        }
        void await_resume() noexcept {}
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Routine() { reset(); }

    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{h_}; }
    ChildAwaiter operator co_await() & noexcept { return ChildAwaiter{h_}; }

    /// Hands the frame over (to the scheduler).
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    explicit operator bool() const { return bool(h_); }

private:
    explicit Routine(Handle h) : h_(h) {}
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// A handle to a started routine, for stopping it. Zero means none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// Scheduling state of one started routine.
class RoutineScheduler;

struct RoutineEntry {
    /// Marks the routine over (stopped or finished); the scheduler frees it when it is not running.
    void end();

    RoutineScheduler* scheduler = nullptr;
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost suspended frame, resumed next
    WaitClock clock = WaitClock::None;
    double until = 0;
    std::uint64_t waitFrame = 0;
    std::function<bool()> condition;
    std::uint32_t wait = 0;  // counts the waits: a waiting list's record of an earlier one is stale
    std::size_t slot = 0;    // where the scheduler keeps it, for taking it out at once
    bool running = false;
    bool dead = false;  // stopped, or finished: to be destroyed when not running
};

/// Awaitable waits. Each sets the clock of the routine's entry and suspends.
struct WaitAwaiter {
    WaitClock clock;
    double seconds;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        suspendOn(h.promise().entry, h);
    }
    void await_resume() const noexcept {}
    void suspendOn(RoutineEntry* entry, std::coroutine_handle<> h);
};

/// Waits `s` seconds of game time.
inline WaitAwaiter seconds(float s) { return {WaitClock::Game, double(s), {}}; }
/// Waits `s` seconds of real time, whatever the time scale.
inline WaitAwaiter realSeconds(float s) { return {WaitClock::Real, double(s), {}}; }
/// Waits until the next frame.
inline WaitAwaiter nextFrame() { return {WaitClock::Frame, 0.0, {}}; }
/// Resumes in the first later frame in which `condition` holds (checked once a frame).
inline WaitAwaiter until(std::function<bool()> condition) {
    return {WaitClock::Until, 0.0, std::move(condition)};
}

/// Runs every started routine of every component. One per engine.
class RoutineScheduler {
public:
    RoutineScheduler(const Time& time, Log& log);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle start(Component& owner, Routine routine);
    /// Stops one routine; a handle of a finished routine is ignored.
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    bool isRunning(RoutineHandle handle) const;
    /// Resumes, in start order, every routine whose wait is over.
    void resumeDue();
    std::size_t count() const;
    /// Destroys every routine (engine shutdown).
    void clear();

    const Time& time() const { return time_; }
    Log& log() { return log_; }

private:
    friend struct RoutineEntry;
    friend struct WaitAwaiter;
    /// One wait of one routine, in the list that will look at it.
    struct Waiting {
        double until;  // game time, for the timers
        std::uint64_t id;
        std::uint32_t wait;
        RoutineEntry* entry;
    };
    void run(RoutineEntry& e);
    bool due(const RoutineEntry& e) const;
    /// Destroys the frames of the routines that ended and keeps their entries for reuse.
    void compact();
    /// Files the wait the entry has just begun.
    void file(RoutineEntry& e);
    void file(const Waiting& w, WaitClock clock);
    /// Orders the timer heap soonest first.
    static bool later(const Waiting& a, const Waiting& b) { return a.until > b.until; }
    static bool current(const Waiting& w) {
        return !w.entry->dead && w.entry->id == w.id && w.entry->wait == w.wait;
    }

    const Time& time_;
    Log& log_;
    // Every started routine, in no particular order (ids tell the start order); each knows its
    // slot, so that an ended one is taken out without walking the others.
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::vector<std::unique_ptr<RoutineEntry>> spare_;  // entries of ended routines, for reuse
    // Most routines wait on game time: those waits are kept by due time, so that a frame in which
    // none is due looks at none. Frame, real-time and condition waits are looked at every frame.
    std::vector<Waiting> timers_;  // a heap, soonest first
    std::vector<Waiting> polled_;
    std::vector<Waiting> dueNow_;  // this frame's candidates
    static constexpr std::size_t kRoom = 256;
    std::uint64_t nextId_ = 1;
    std::vector<RoutineEntry*> ended_;  // dead entries still in entries_: none, and compacting costs nothing
    int resumeDepth_ = 0;
};

}  // namespace engine
