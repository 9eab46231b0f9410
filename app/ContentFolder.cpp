/*
 * Asks the system where the running program is, then tests folders near it for a `game.json`. The
 * error-code overloads turn a failed lookup into an empty path or the next candidate rather than a
 * filesystem exception.
 */
#include "app/ContentFolder.hpp"

#include <system_error>

namespace host {

namespace fs = std::filesystem;

fs::path executablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    if (!argv0 || !*argv0) return {};
    fs::path given(argv0);
    // A bare name came through PATH, which tells nothing of where it lives.
    if (!given.has_parent_path()) return {};
    // A relative path is resolved against the current directory, so call this before anything
    // changes it.
    fs::path absolute = fs::weakly_canonical(given, ec);
    return ec ? fs::path() : absolute;
}

fs::path findContentFolder(const fs::path& executable, const fs::path& installedContent, const fs::path& builtFrom) {
    auto holdsGame = [](const fs::path& dir) {
        std::error_code ec;
        return fs::is_regular_file(dir / "game.json", ec);
    };
    if (!executable.empty()) {
        fs::path folder = executable.parent_path();
        for (const fs::path& candidate : {folder / "content", (folder / installedContent).lexically_normal()})
            if (holdsGame(candidate)) return candidate;
    }
    return builtFrom;
}

}  // namespace host
