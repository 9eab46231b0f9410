#pragma once
// Facts about the machine the game runs on: desktop or phone, the system language, the data
// folder and process environment settings.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Input.hpp"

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
/// write a temporary file in the same folder, flush it to disk, rename it over the target.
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

private:
    std::filesystem::path target_, temp_;
    int fd_ = -1;
    bool committed_ = false;
    bool abandoned_ = false;
    std::string error_;
};

/// Every step of AtomicFileWriter at once. False with `error` set on failure; the old file stays.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);
/// Reads a whole file. False when it cannot be read; refuses files over `maxSize`.
bool readFile(const std::filesystem::path& path, std::string& out, std::size_t maxSize = 64u << 20);

}  // namespace engine
