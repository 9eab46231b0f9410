#pragma once
// Facts about the machine the game runs on: desktop or phone, the system language, the data
// folder and process environment settings.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/storage/PlatformKind.hpp"

namespace engine {

class Platform {
public:
    PlatformKind kind() const { return kind_; }
    void setKind(PlatformKind k) { kind_ = k; }
    bool isPhone() const { return kind_ == PlatformKind::Phone; }

    /// The system language by English name: "Portuguese", "English", "French", ... or "Unknown".
    const std::string& systemLanguage() const { return language_; }
    /// Accepts a code ("pt", "en_US.UTF-8", "fr") or a name ("French").
    void setSystemLanguage(std::string_view codeOrName);
    /// Reads the language from LC_ALL, LC_MESSAGES and LANG, in that order.
    void detectSystemLanguage();

    /// The persistent data folder (created on demand).
    const std::filesystem::path& dataDir() const { return dataDir_; }
    void setDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }
    /// The user's per-application folder: $XDG_DATA_HOME/<app> or ~/.local/share/<app>.
    static std::filesystem::path defaultDataDir(std::string_view appName);

    std::string environment(const char* name) const;
    void setEnvironment(const char* name, const char* value) const;

private:
    PlatformKind kind_ = PlatformKind::Desktop;
    std::string language_ = "Unknown";
    std::filesystem::path dataDir_;
};

/// Writes a whole file so that a reader sees either the old file or the new one, never a part:
/// write a temporary file in the same folder, flush it to disk, rename it over the target, sync
/// the folder. Each writer has a temporary file of its own (process id and a counter in its
/// name), so that two writers of one target never share one.
/// The steps are separate so that a test can stop between any two of them.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();  // an uncommitted temporary file is removed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open();
    bool write(const void* data, std::size_t size);
    bool flush();
    bool commit();
    /// Leaves the temporary file on disk as a crash would (tests only).
    void abandon();
    const std::string& error() const { return error_; }
    const std::filesystem::path& temporaryPath() const { return temp_; }

    /// True for a name of the form "<target>.<pid>-<n>.tmp"; `pid` is the writer's process.
    static bool isTemporaryName(const std::string& fileName, long& pid);

private:
    std::filesystem::path target_, temp_;
    int fd_ = -1;
    bool committed_ = false;
    bool abandoned_ = false;
    std::string error_;
};

/// Every step of AtomicFileWriter at once. False with `error` set on failure; the old file stays.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

enum class ReadResult { Ok, Missing, Refused };
/// Reads a whole regular file. Opening never blocks: a FIFO, a device or a folder is refused
/// rather than waited on, and so is a file over `maxSize`. Missing: nothing at the path (or a
/// folder on the way). Refused: `reason` says why, in words fit for a log line.
ReadResult readRegularFile(const std::filesystem::path& path, std::string& out, std::size_t maxSize,
                           std::string& reason);
/// The same, when the reason does not matter. False when the file cannot be read.
bool readFile(const std::filesystem::path& path, std::string& out, std::size_t maxSize = 64u << 20);

/// Keeps a second copy of the program off a data folder: an exclusive lock (flock) on a file in
/// it, held until the object goes. The kernel drops the lock when the process dies, so a crash
/// never leaves the folder locked.
class DataFolderLock {
public:
    enum class Result { Locked, HeldElsewhere, Failed };
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Creates the folder if needed and takes the lock without waiting. `error` tells why on
    /// anything but Locked.
    Result acquire(const std::filesystem::path& dir, std::string& error);
    void release();
    bool held() const { return fd_ >= 0; }

    static constexpr const char* kFileName = ".lock";

private:
    int fd_ = -1;
};

}  // namespace engine
