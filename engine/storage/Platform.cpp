/*
 * Supplies the system language, the data folder and environment values, and does the file work
 * underneath saving and loading with POSIX calls. AtomicFileWriter goes through open, write, flush
 * and commit in that order, and `writeFileAtomically` chains them. `readRegularFile` checks an
 * opened file before reading it into memory. DataFolderLock holds its lock for as long as its
 * descriptor is open. In both classes a negative `fd_` means that nothing is open.
 */
#include "engine/storage/Platform.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdint>

namespace engine {

// Compares in lower case, first as a two-letter code and then as a full name. "en_US.UTF-8"
// matches "en" because a non-letter follows; "French" fails the code test because "e" follows
// "fr", but matches the name.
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
        // The prefix test guarantees at least two characters, and the size test must come before
        // `lower[2]` is looked at.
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
        // Empty, "C" and "POSIX" name no language, so the next variable is tried. The first other
        // value decides, even if it ends as "Unknown". LC_ALL=C with LANG=pt_BR.UTF-8 gives
        // Portuguese.
        if (v && *v && std::strcmp(v, "C") != 0 && std::strcmp(v, "POSIX") != 0) {
            setSystemLanguage(v);
            return;
        }
    }
    language_ = "Unknown";
}

// Treats an empty variable like an unset one and falls back to the temporary folder when neither
// helps. It only builds the path and creates nothing.
std::filesystem::path Platform::defaultDataDir(std::string_view app) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / app;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / app;
    return std::filesystem::temp_directory_path() / app;
}

// An unset variable and an empty one look the same to the caller.
std::string Platform::environment(const char* name) const {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The 1 replaces an existing value. The change affects the whole process, so it must not run while
// another thread reads the environment.
void Platform::setEnvironment(const char* name, const char* value) const { ::setenv(name, value, 1); }

namespace {
std::string reasonOf(int error) { return std::strerror(error); }
}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
    // Unique per writer: two writers of one file (two threads, two copies of the game) must not
    // truncate each other's half-written temporary file.
    static std::atomic<unsigned long> counter{0};
    // Staying beside the target keeps both names on one file system, which rename needs. For
    // "save.dat", process 1234 and counter 2, the name is "save.dat.1234-2.tmp".
    temp_ = target_;
    temp_ += "." + std::to_string(long(::getpid())) + "-" + std::to_string(++counter) + ".tmp";
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !abandoned_) {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which matters in a destructor.
        std::filesystem::remove(temp_, ec);
    }
}

bool AtomicFileWriter::isTemporaryName(const std::string& name, long& pid) {
    // "<target>.<pid>-<n>.tmp"
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    std::size_t end = name.size() - suffix.size();
    // Finds the last dot before the suffix, so dots in the target's own name do no harm:
    // "save.dat.1234-2.tmp" leaves "1234-2" as the middle part. A dot at position 0 would mean an
    // empty target name.
    std::size_t dot = name.rfind('.', end - 1);
    if (dot == std::string::npos || dot == 0) return false;
    std::string_view middle(name.data() + dot + 1, end - dot - 1);
    std::size_t dash = middle.find('-');
    // Both numbers must be present. At most nine digits for the process id keep `stol` below in
    // range even where long has 32 bits.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size() || dash > 9) return false;
    auto digits = [](std::string_view d) {
        for (char c : d)
            if (c < '0' || c > '9') return false;
        return true;
    };
    if (!digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1))) return false;
    pid = std::stol(std::string(middle.substr(0, dash)));
    return true;
}

bool AtomicFileWriter::open() {
    std::error_code ec;
    // A failure here is not reported separately, because opening the file below then fails with
    // its own message.
    if (target_.has_parent_path()) std::filesystem::create_directories(target_.parent_path(), ec);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error_ = "cannot create " + temp_.string() + ": " + reasonOf(errno);
        return false;
    }
    return true;
}

bool AtomicFileWriter::write(const void* data, std::size_t size) {
    if (fd_ < 0) return false;
    const char* p = static_cast<const char*>(data);
    // The system may accept only part of the data, so the loop goes on from where it stopped. A
    // call interrupted by a signal is repeated.
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = "cannot write " + temp_.string() + ": " + reasonOf(errno);
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool AtomicFileWriter::flush() {
    if (fd_ < 0) return false;
    // The data must reach the disk before the rename; otherwise a power loss could leave the
    // target's name on incomplete contents.
    if (::fdatasync(fd_) != 0) {
        error_ = "cannot flush " + temp_.string() + ": " + reasonOf(errno);
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
}

bool AtomicFileWriter::commit() {
    // Flushes if the caller has not, so the rename never overtakes the data.
    if (fd_ >= 0 && !flush()) return false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = "cannot replace " + target_.string() + ": " + reasonOf(errno);
        return false;
    }
    committed_ = true;
    // Make the rename itself durable.
    if (target_.has_parent_path()) {
        // The target is already replaced at this point, so failing to open the folder does not
        // turn the result into a failure.
        int dir = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

void AtomicFileWriter::abandon() {
    // Stops the destructor from removing the temporary file.
    abandoned_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    AtomicFileWriter w(target);
    // Stops at the first step that fails, so the error is that step's. The destructor then removes
    // the temporary file.
    bool ok = w.open() && w.write(bytes.data(), bytes.size()) && w.flush() && w.commit();
    if (!ok) error = w.error();
    return ok;
}

ReadResult readRegularFile(const std::filesystem::path& path, std::string& out, std::size_t maxSize,
                           std::string& reason) {
    out.clear();
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int e = errno;
        if (e == ENOENT || e == ENOTDIR) return ReadResult::Missing;
        reason = reasonOf(e);
        return ReadResult::Refused;
    }
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        reason = reasonOf(errno);
        return ReadResult::Refused;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = "it is a folder, not a file";
        return ReadResult::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = "it is not a regular file (a pipe, a socket or a device)";
        return ReadResult::Refused;
    }
    if (st.st_size < 0 || std::uintmax_t(st.st_size) > maxSize) {
        reason = "it is " + std::to_string(std::intmax_t(st.st_size)) + " bytes, more than the " +
                 std::to_string(maxSize) + " it may have";
        return ReadResult::Refused;
    }
    out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    // Reads up to one byte past the size seen, so that a file that grew meanwhile is noticed.
    char extra;
    while (true) {
        // For a 10-byte file, once `got` is 10 the next read asks for one byte into `extra`: zero
        // bytes means the end, one means the file grew.
        char* dst = got < out.size() ? out.data() + got : &extra;
        std::size_t want = got < out.size() ? out.size() - got : 1;
        ssize_t n = ::read(fd, dst, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = reasonOf(errno);
            out.clear();
            return ReadResult::Refused;
        }
        if (n == 0) break;
        if (got >= out.size()) {
            reason = "it grew while it was read";
            out.clear();
            return ReadResult::Refused;
        }
        got += std::size_t(n);
    }
    // A file that shrank in the meantime is cut to what was read and still counts as Ok.
    out.resize(got);
    return ReadResult::Ok;
}

bool readFile(const std::filesystem::path& path, std::string& out, std::size_t maxSize) {
    std::string reason;
    return readRegularFile(path, out, maxSize, reason) == ReadResult::Ok;
}

DataFolderLock::~DataFolderLock() { release(); }

DataFolderLock::Result DataFolderLock::acquire(const std::filesystem::path& dir, std::string& error) {
    // A lock held from an earlier call is given up first, even if the new attempt then fails.
    release();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto file = dir / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + reasonOf(errno);
        return Result::Failed;
    }
    // The lock belongs to this opening of the file, so a second DataFolderLock in the same process
    // is turned away as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because `close` may overwrite errno.
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            error = "another copy holds " + file.string();
            return Result::HeldElsewhere;
        }
        error = "cannot lock " + file.string() + ": " + reasonOf(e);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Locked;
}

// May be called repeatedly. The lock file itself stays in the folder, since only the lock on it
// has meaning.
void DataFolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // drops the lock
    fd_ = -1;
}

}  // namespace engine
