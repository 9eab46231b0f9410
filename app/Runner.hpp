#pragma once
// The host that runs the game: makes the engine and a backend, opens the first scene, plays
// frames (and an automation script, if any) until the game quits, the script ends or a frame
// limit is reached. It sits beside the executable, above the engine: it picks the backends.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/PlatformKind.hpp"

namespace engine {
class Backend;
class Engine;
}  // namespace engine

namespace host {

struct RunOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    std::string scene;       // empty: the first scene of the catalogue
    std::string scriptFile;  // empty: no script
    std::filesystem::path outputDir;  // where the script's screenshots and data copies go; empty: here
    std::string logFile;
    std::string language;    // system language override ("pt", "en", ...)
    std::string recordAudio; // empty: sound goes to the device (if any); else a WAV file gets it
    engine::PlatformKind platform = engine::PlatformKind::Desktop;
    std::uint32_t seed = 12345;
    std::optional<long> frames;
    std::optional<double> seconds;
    bool headless = false;
    /// The length of every headless frame (a slow machine's frame rate, played the same on every run).
    double frameSeconds = 1.0 / 60.0;
    bool offscreen = false;
    int width = 0, height = 0;  // the window's first size (or the offscreen picture's); 0: the reference size
    bool echoLog = true;
    /// Print the final state's hash (engine/core/StateHash.hpp) on the standard output at the end.
    bool printStateHash = false;
    /// Called with the engine after the last frame, before it goes (tests read the final state).
    std::function<void(engine::Engine&)> finished;
};

/// Makes the windowed (or offscreen) backend; null when there is none to be had.
using BackendFactory =
    std::function<std::unique_ptr<engine::Backend>(engine::Engine&, const RunOptions&, std::string& error)>;

/// Exit codes: 0 fine, 1 a script expectation failed, 2 a malformed script, 3 the game could not
/// start (missing content, a scene refused).
int runGame(const RunOptions& options, const BackendFactory& windowed = {});

}  // namespace host
