#include "engine/core/Routine.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) return p.parent;
    if (p.entry) p.entry->end();
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (entry && entry->scheduler) entry->scheduler->log().error("a timed routine failed: " + what);
    // The routine ends here; its parent (if any) resumes past the failed child.
    if (entry && !parent) entry->end();
}

void RoutineEntry::end() {
    if (dead) return;
    dead = true;
    if (!scheduler) return;
    scheduler->ended_.push_back(this);
    --owner->routines_;
}

void WaitAwaiter::suspendOn(RoutineEntry* entry, std::coroutine_handle<> h) {
    if (!entry) return;  // a routine that was never started: nothing will resume it
    const Time& t = entry->scheduler->time();
    entry->leaf = h;
    entry->clock = clock;
    entry->waitFrame = t.frameCount();
    entry->condition = std::move(condition);
    switch (clock) {
        case WaitClock::Game: entry->until = t.time() + seconds; break;
        case WaitClock::Real: entry->until = t.realtime() + seconds; break;
        default: entry->until = 0; break;
    }
    entry->scheduler->file(*entry);
}

namespace {
/// Free frames by size class (64 bytes a class); bigger frames go straight to the heap.
class FramePool {
public:
    static constexpr std::size_t kGrain = 64, kClasses = 32;
    ~FramePool() {
        for (Free* f : free_)
            while (f) {
                Free* next = f->next;
                ::operator delete(f);
                f = next;
            }
    }
    void* take(std::size_t size) {
        std::size_t c = classOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (Free* f = free_[c]) {
            free_[c] = f->next;
            return f;
        }
        return ::operator new((c + 1) * kGrain);
    }
    void give(void* frame, std::size_t size) noexcept {
        std::size_t c = classOf(size);
        if (c >= kClasses) {
            ::operator delete(frame);
            return;
        }
        auto* f = static_cast<Free*>(frame);
        f->next = free_[c];
        free_[c] = f;
    }

private:
    struct Free {
        Free* next;
    };
    static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
    Free* free_[kClasses] = {};
};

// Per thread: routines start, wait and end on the thread of their engine.
FramePool& framePool() {
    thread_local FramePool pool;
    return pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return framePool().take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { framePool().give(frame, size); }

RoutineScheduler::RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {
    // Room for as many routines at once as a busy level runs (guards start one a frame while
    // they pause), made now rather than the first time a level gets that busy.
    entries_.reserve(kRoom);
    spare_.reserve(kRoom);
    timers_.reserve(kRoom);
    polled_.reserve(kRoom);
    dueNow_.reserve(kRoom);
    ended_.reserve(kRoom);
    for (std::size_t i = 0; i < kRoom; ++i) spare_.push_back(std::make_unique<RoutineEntry>());
}

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    if (!routine) return {};
    std::unique_ptr<RoutineEntry> entry;
    if (!spare_.empty()) {
        entry = std::move(spare_.back());
        spare_.pop_back();
        *entry = RoutineEntry{};
    } else {
        entry = std::make_unique<RoutineEntry>();
    }
    entry->scheduler = this;
    entry->id = nextId_++;
    entry->owner = &owner;
    ++owner.routines_;
    entry->root = routine.release();
    entry->root.promise().entry = entry.get();
    entry->leaf = entry->root;
    entry->slot = entries_.size();
    RoutineEntry& e = *entry;
    entries_.push_back(std::move(entry));
    run(e);
    RoutineHandle handle{e.id};
    if (resumeDepth_ == 0) compact();
    return handle;
}

void RoutineScheduler::run(RoutineEntry& e) {
    if (e.dead || e.running) return;
    e.running = true;
    e.clock = WaitClock::None;
    ++resumeDepth_;
    e.leaf.resume();
    --resumeDepth_;
    e.running = false;
    if (e.root.done()) e.end();
}

void RoutineScheduler::file(RoutineEntry& e) {
    ++e.wait;
    file(Waiting{e.until, e.id, e.wait, &e}, e.clock);
}

void RoutineScheduler::file(const Waiting& w, WaitClock clock) {
    if (clock != WaitClock::Game) {
        polled_.push_back(w);
        return;
    }
    // Timers of stopped routines stay in the heap until their time comes; when they would make
    // it grow, they go first.
    if (timers_.size() == timers_.capacity()) {
        std::erase_if(timers_, [](const Waiting& t) { return !current(t); });
        std::make_heap(timers_.begin(), timers_.end(), later);
    }
    timers_.push_back(w);
    std::push_heap(timers_.begin(), timers_.end(), later);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : entries_)
        if (e->id == handle.id) e->end();
    if (resumeDepth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Component& owner) {
    if (owner.routines_ > 0)
        for (auto& e : entries_)
            if (e->owner == &owner) e->end();
    if (resumeDepth_ == 0) compact();
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    for (auto& e : entries_)
        if (e->id == handle.id) return !e->dead;
    return false;
}

bool RoutineScheduler::due(const RoutineEntry& e) const {
    if (e.dead || e.running) return false;
    if (time_.frameCount() <= e.waitFrame) return false;
    switch (e.clock) {
        case WaitClock::Game: return time_.time() + 1e-9 >= e.until;
        case WaitClock::Real: return time_.realtime() + 1e-9 >= e.until;
        case WaitClock::Frame: return true;
        case WaitClock::Until: return !e.condition || e.condition();
        case WaitClock::None: return false;
    }
    return false;
}

void RoutineScheduler::resumeDue() {
    // This frame's candidates: the timers whose time has come and every other wait. Waits begun
    // while they run go to the lists, not to this frame's candidates: they are not due yet.
    dueNow_.clear();
    const double now = time_.time() + 1e-9;
    while (!timers_.empty() && timers_.front().until <= now) {
        std::pop_heap(timers_.begin(), timers_.end(), later);
        dueNow_.push_back(timers_.back());
        timers_.pop_back();
    }
    dueNow_.insert(dueNow_.end(), polled_.begin(), polled_.end());
    polled_.clear();
    // Ids count up from the first start: sorting by id resumes in start order.
    std::sort(dueNow_.begin(), dueNow_.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
    ++resumeDepth_;
    for (const Waiting& w : dueNow_) {
        if (!current(w)) continue;  // stopped, or already waiting on something newer
        RoutineEntry& e = *w.entry;
        if (due(e)) run(e);
        else file(w, e.clock);  // a condition that does not hold yet, a wait begun this frame
    }
    --resumeDepth_;
    compact();
}

void RoutineScheduler::compact() {
    // Destroying a frame runs its locals' destructors, which may start or stop routines: keep
    // those from compacting underneath us, and never hold a reference across a destroy.
    if (ended_.empty()) return;  // most frames end none: then nothing is looked at
    // Frames are destroyed in the order their routines started, whatever order they ended in.
    std::sort(ended_.begin(), ended_.end(), [](const RoutineEntry* a, const RoutineEntry* b) { return a->id < b->id; });
    ++resumeDepth_;
    // Index loop: a routine stopped by a destructor joins the list.
    for (std::size_t i = 0; i < ended_.size(); ++i) {
        RoutineEntry& e = *ended_[i];
        if (e.running) continue;  // still on the stack: freed once it returns
        Routine::Handle root = e.root;
        e.root = {};
        if (root) root.destroy();  // destroys every child frame it awaits, too
    }
    --resumeDepth_;
    std::size_t kept = 0;
    for (RoutineEntry* e : ended_) {
        if (e->running || e->root) {
            ended_[kept++] = e;
            continue;
        }
        // Kept for the next start: as many as ever ran at once, so starts cost no allocation.
        const std::size_t at = e->slot;
        spare_.push_back(std::move(entries_[at]));
        if (at + 1 != entries_.size()) {
            entries_[at] = std::move(entries_.back());
            entries_[at]->slot = at;
        }
        entries_.pop_back();
    }
    ended_.resize(kept);
}

std::size_t RoutineScheduler::count() const {
    std::size_t n = 0;
    for (auto& e : entries_)
        if (!e->dead) ++n;
    return n;
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) e->end();
    compact();
    timers_.clear();
    polled_.clear();
}

}  // namespace engine
