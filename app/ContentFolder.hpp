#pragma once
// Where the game's content is, found at run time from where the executable is, so that an
// installed copy, an unpacked folder and a development build each read their own.
#include <filesystem>

namespace host {

/// The running executable's own path (from the system, else `argv0` made absolute); empty when
/// neither can be had.
std::filesystem::path executablePath(const char* argv0);

/// The first content folder (one that holds a `game.json`) of: `content` beside the executable,
/// `installedContent` taken from the executable's folder (for an install prefix, such as
/// `../share/vovodevoru/content` from `<prefix>/bin`), and `builtFrom`, the checkout's content
/// the executable was built from. `builtFrom` when none holds a game.
std::filesystem::path findContentFolder(const std::filesystem::path& executable,
                                        const std::filesystem::path& installedContent,
                                        const std::filesystem::path& builtFrom);

}  // namespace host
