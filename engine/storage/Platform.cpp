#include "engine/storage/Platform.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace engine {

void Platform::setSystemLanguage(std::string_view s) {
    std::string lower;
    for (char c : s) lower += char(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::pair<std::string_view, std::string_view> codes[] = {
        {"pt", "Portuguese"}, {"en", "English"}, {"fr", "French"},  {"es", "Spanish"},
        {"de", "German"},     {"it", "Italian"}, {"ja", "Japanese"}, {"zh", "Chinese"},
    };
    for (auto [code, name] : codes) {
        std::string nameLower;
        for (char c : name) nameLower += char(std::tolower(static_cast<unsigned char>(c)));
        bool codeMatch = lower.rfind(code, 0) == 0 && (lower.size() == 2 || !std::isalpha(static_cast<unsigned char>(lower[2])));
        if (codeMatch || lower == nameLower) {
            language_ = std::string(name);
            return;
        }
    }
    language_ = "Unknown";
}

void Platform::detectSystemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v && std::strcmp(v, "C") != 0 && std::strcmp(v, "POSIX") != 0) {
            setSystemLanguage(v);
            return;
        }
    }
    language_ = "Unknown";
}

std::filesystem::path Platform::defaultDataDir(std::string_view app) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / app;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / app;
    return std::filesystem::temp_directory_path() / app;
}

std::string Platform::environment(const char* name) const {
    const char* v = std::getenv(name);
    return v ? v : "";
}

void Platform::setEnvironment(const char* name, const char* value) const { ::setenv(name, value, 1); }

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
    temp_ = target_;
    temp_ += ".tmp";
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !abandoned_) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
}

bool AtomicFileWriter::open() {
    std::error_code ec;
    if (target_.has_parent_path()) std::filesystem::create_directories(target_.parent_path(), ec);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = "cannot create " + temp_.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool AtomicFileWriter::write(const void* data, std::size_t size) {
    if (fd_ < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = "cannot write " + temp_.string() + ": " + std::strerror(errno);
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool AtomicFileWriter::flush() {
    if (fd_ < 0) return false;
    if (::fdatasync(fd_) != 0) {
        error_ = "cannot flush " + temp_.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
}

bool AtomicFileWriter::commit() {
    if (fd_ >= 0 && !flush()) return false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = "cannot replace " + target_.string() + ": " + std::strerror(errno);
        return false;
    }
    committed_ = true;
    // Make the rename itself durable.
    if (target_.has_parent_path()) {
        int dir = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

void AtomicFileWriter::abandon() {
    abandoned_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    AtomicFileWriter w(target);
    bool ok = w.open() && w.write(bytes.data(), bytes.size()) && w.flush() && w.commit();
    if (!ok) error = w.error();
    return ok;
}

bool readFile(const std::filesystem::path& path, std::string& out, std::size_t maxSize) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || std::size_t(size) > maxSize) return false;
    in.seekg(0, std::ios::beg);
    out.resize(std::size_t(size));
    if (size > 0) in.read(out.data(), size);
    return bool(in) || in.eof();
}

}  // namespace engine
