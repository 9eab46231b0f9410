/*
 * Queues whole-file writes, at most one waiting per target, and carries them out one at a time on
 * a single thread. A job goes from `queue_` to `writing_` under `mutex_`, is written with the
 * mutex released, and is counted once the mutex is held again. The same mutex guards the
 * per-target counts, the statistics and the errors, while two atomics let checks made every frame
 * return without locking. Failures are only collected on the thread; `write` and `flush` log them
 * on the caller's side through `reportErrors`.
 */
#include "engine/storage/BackgroundWriter.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "engine/storage/Platform.hpp"
#include "engine/storage/Reporter.hpp"

namespace engine {

BackgroundWriter::BackgroundWriter(Reporter& log) : log_(log) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // A held queue that still has files would satisfy neither half of the wait in `run`, and
        // the join below would hang.
        held_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::startThread() {
    // Started with the first file: most engines (tools, many tests) never write one.
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void BackgroundWriter::write(std::filesystem::path target, std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        startThread();
        ++stats_.handedOver;
        bool counted = false;
        for (auto& [t, n] : handedOverByTarget_)
            if (t == target) {
                ++n;
                counted = true;
                break;
            }
        // The path is copied here because `target` may still be moved into the queue below.
        if (!counted) handedOverByTarget_.emplace_back(target, 1);
        bool replaced = false;
        for (Job& j : queue_)
            if (j.target == target) {
                // The newer bytes take over the old job's place in line. With A and B waiting, a
                // second write of A leaves two jobs, A first, and the stats show three handed over
                // and one replaced.
                j.bytes = std::move(bytes);
                ++stats_.replaced;
                replaced = true;
                break;
            }
        if (!replaced) queue_.push_back({std::move(target), std::move(bytes)});
        // Moved last: whoever sees the new count finds this file in `state`.
        handedOverAll_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_one();
    reportErrors();
}

std::optional<std::string> BackgroundWriter::pending(const std::filesystem::path& target) const {
    std::lock_guard lock(mutex_);
    // A waiting file is newer than the one being written.
    for (const Job& j : queue_)
        if (j.target == target) return j.bytes;
    if (writing_ && writing_->target == target) return writing_->bytes;
    return std::nullopt;
}

BackgroundWriter::TargetState BackgroundWriter::state(const std::filesystem::path& target) const {
    TargetState s;
    std::lock_guard lock(mutex_);
    for (const auto& [t, n] : handedOverByTarget_)
        if (t == target) s.handedOver = n;
    // A target that was never handed over cannot be in the queue, so the search is skipped.
    if (s.handedOver == 0) return s;
    s.pending = pendingLocked(target);
    return s;
}

bool BackgroundWriter::pendingLocked(const std::filesystem::path& target) const {
    if (writing_ && writing_->target == target) return true;
    for (const Job& j : queue_)
        if (j.target == target) return true;
    return false;
}

void BackgroundWriter::TargetWatch::reset(const BackgroundWriter& writer, std::filesystem::path target) {
    target_ = std::move(target);
    // The overall count is read before the target's own: a file arriving between the two moves the
    // overall count past `allSeen_`, so the next `newFile` looks again instead of missing it.
    allSeen_ = writer.handedOverAll();
    targetSeen_ = writer.state(target_).handedOver;
}

bool BackgroundWriter::TargetWatch::newFile(const BackgroundWriter& writer) {
    const std::size_t all = writer.handedOverAll();
    if (all == allSeen_) return false;
    allSeen_ = all;
    const std::size_t handedOver = writer.state(target_).handedOver;
    // The overall count moved because of some other target.
    if (handedOver == targetSeen_) return false;
    targetSeen_ = handedOver;
    return true;
}

bool BackgroundWriter::stillPending(const std::filesystem::path& target) {
    if (writesTakeNoGameTime_) return false;
    std::lock_guard lock(mutex_);
    return pendingLocked(target);
}

void BackgroundWriter::writesTakeNoGameTime(bool on) { writesTakeNoGameTime_ = on; }

void BackgroundWriter::flush() {
    {
        std::unique_lock lock(mutex_);
        // Nothing handed over and nothing on its way: no thread to wake, nothing to wait for.
        if (queue_.empty() && !writing_) {
            held_ = false;
            lock.unlock();
            reportErrors();
            return;
        }
        // Flushing ends a hold, since a held queue would never drain and the wait below would not
        // return.
        held_ = false;
        wake_.notify_all();
        idle_.wait(lock, [&] { return queue_.empty() && !writing_; });
    }
    reportErrors();
}

void BackgroundWriter::reportErrors() {
    // Asked every frame, and nearly always with nothing to tell: no lock for that.
    if (!hasErrors_.load(std::memory_order_acquire)) return;
    std::vector<std::string> errors;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole list keeps the lock short: the writer thread can go on while the
        // messages are logged.
        errors.swap(errors_);
        hasErrors_.store(false, std::memory_order_relaxed);
    }
    for (const std::string& e : errors) log_.error(e);
}

BackgroundWriter::Stats BackgroundWriter::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void BackgroundWriter::hold(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    wake_.notify_all();
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        // Stopping does not cut the queue short: while files remain the first half keeps waking
        // the thread, and only an empty queue lets it end.
        wake_.wait(lock, [&] { return (!queue_.empty() && !held_) || (stop_ && queue_.empty()); });
        if (queue_.empty()) return;  // stopping, and nothing is left to write
        writing_ = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();

        auto began = std::chrono::steady_clock::now();
        AtomicFileWriter w(writing_->target);
        // Read without the lock: only this thread changes `writing_`, and others merely read it
        // under the mutex.
        const std::string& bytes = writing_->bytes;
        // The chain stops at the first step that fails, so `commit` is reached only after a
        // complete write and flush.
        bool ok = w.open() && w.write(bytes.data(), bytes.size()) && w.flush() && w.commit();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

        lock.lock();
        if (ok) {
            ++stats_.written;
        } else {
            ++stats_.failed;
            errors_.push_back("could not write " + writing_->target.string() + " (" + w.error() +
                              "); the previous file is kept");
            hasErrors_.store(true, std::memory_order_release);
        }
        stats_.busySeconds += took;
        if (took > stats_.longestSeconds) stats_.longestSeconds = took;
        // Cleared before the wake-up and under the lock, so a waiting `flush` finds its condition
        // true once the queue is empty too.
        writing_.reset();
        idle_.notify_all();  // a question about this one file may be waiting, not only a flush
    }
}

void BackgroundWriter::removeStaleTemporaries(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        long pid = 0;
        if (!AtomicFileWriter::isTemporaryName(name, pid)) continue;
        // Our own process, or one that still runs, may be writing it right now.
        if (pid == long(::getpid()) || pid <= 0) continue;
        // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH proves it
        // is gone; EPERM, for one, means it runs under another user, so its file stays.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError))
            log_.info("removed " + it->path().string() + ", left by a write that was cut off");
    }
}

}  // namespace engine
