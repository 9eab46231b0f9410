#pragma once
// Writes whole files off the main thread. The frame hands over the bytes and goes on; a thread
// of its own writes each one as AtomicFileWriter does (temporary file, flush, rename, folder
// sync), so a write cut off at any step keeps the previous file. A newer file for a target that
// is still waiting replaces the waiting one: only the latest state matters. Readers ask
// `pending` first, so they see what was handed over even before it is on disk.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class Reporter;

class BackgroundWriter {
public:
    explicit BackgroundWriter(Reporter& log);
    /// Waits for every file handed over, then stops the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    /// Hands over the next contents of `target`. Cheap: a copy under a lock, no disk access.
    void write(std::filesystem::path target, std::string bytes);
    /// The newest contents handed over for `target` that may not be on disk yet.
    std::optional<std::string> pending(const std::filesystem::path& target) const;
    /// How many files were handed over for `target` so far, and whether the newest is not on disk
    /// yet (waiting or being written). Cheap enough to ask every frame; allocates nothing.
    struct TargetState {
        std::size_t handedOver = 0;
        bool pending = false;
    };
    TargetState state(const std::filesystem::path& target) const;
    /// How many files were handed over so far, for every target: a read without the lock, so
    /// that a check made every frame asks `state` only once this has moved.
    std::size_t handedOverAll() const { return handedOverAll_.load(std::memory_order_relaxed); }
    /// Follows the files handed over for one target, for a check made every frame: `newFile`
    /// answers whether one came since `reset` or the last time it said so. A frame in which no
    /// file at all was handed over costs one read of `handedOverAll`.
    class TargetWatch {
    public:
        void reset(const BackgroundWriter& writer, std::filesystem::path target);
        bool newFile(const BackgroundWriter& writer);
        const std::filesystem::path& target() const { return target_; }

    private:
        std::filesystem::path target_;
        std::size_t allSeen_ = 0, targetSeen_ = 0;
    };
    /// Whether the newest file handed over for `target` is not on disk yet; always false when
    /// writes take no game time.
    bool stillPending(const std::filesystem::path& target);
    /// A run whose frames keep no wall clock (headless) sets this: there a write takes no game
    /// time, so `stillPending` answers at once that the file is written while the thread still
    /// writes and syncs it. What the game sees is then the same on every run however slow the
    /// disk, and no frame waits for it. Reads still get the newest contents (`pending`), and
    /// `flush` and the end of the run still wait until everything is on disk.
    void writesTakeNoGameTime(bool on);
    /// Waits until everything handed over is on disk (or has failed).
    void flush();
    /// Logs what failed on the writer thread since the last call. Main thread only: the log is
    /// not shared between threads.
    void reportErrors();

    /// Removes temporary files that a writer of a process that no longer runs left in `dir`
    /// (a save killed half-way). Logged; errors are ignored, the folder may not even exist.
    void removeStaleTemporaries(const std::filesystem::path& dir);

    struct Stats {
        std::size_t handedOver = 0;  // calls of `write`
        std::size_t written = 0;   // files committed
        std::size_t replaced = 0;  // waiting files replaced by a newer one, never written
        std::size_t failed = 0;
        double busySeconds = 0;    // time the thread spent writing
        double longestSeconds = 0;
    };
    Stats stats() const;

    /// Tests only: while held, files wait in the queue as they would behind a slow disk.
    void hold(bool held);

private:
    struct Job {
        std::filesystem::path target;
        std::string bytes;
    };
    void run();
    void startThread();
    bool pendingLocked(const std::filesystem::path& target) const;

    Reporter& log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::optional<Job> writing_;
    std::vector<std::string> errors_;
    std::vector<std::pair<std::filesystem::path, std::size_t>> handedOverByTarget_;  // a few targets
    Stats stats_;
    std::atomic<std::size_t> handedOverAll_{0};
    std::atomic<bool> hasErrors_{false};  // errors_ holds some; set and cleared under the lock
    bool stop_ = false;
    bool held_ = false;
    bool writesTakeNoGameTime_ = false;  // main thread only
    std::thread thread_;
};

}  // namespace engine
