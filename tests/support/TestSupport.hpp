#pragma once
// Helpers shared by the tests: an engine on a fixture content folder, with a scratch data folder.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/Engine.hpp"

namespace testing_support {

/// A component for fixture scenes: logs `message` when it first runs, and again every
/// `repeatSeconds` of game time when that is above zero.
class TestLogger : public engine::Component {
public:
    std::string message = "TestLogger";
    float repeatSeconds = 0;
    int timesLogged = 0;
    void start() override;
    void logNow();
    static void describe(engine::TypeBuilder<TestLogger>& type);

private:
    engine::Routine Repeat();
};

/// A fresh empty folder under the system's temporary folder, removed at destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// An engine with a headless backend, a scratch data folder and a quiet log.
struct TestEngine {
    explicit TestEngine(std::filesystem::path contentDir = GAME_FIXTURE_DIR, std::string language = "en",
                        std::filesystem::path dataDir = {});
    ScratchDir scratch;
    std::unique_ptr<engine::Engine> engine;
    engine::HeadlessBackend backend{{1280, 720}};

    engine::Engine* operator->() { return engine.get(); }
    engine::Engine& operator*() { return *engine; }
    /// Runs `n` frames of 1/60 s.
    void frames(int n = 1);
    /// Runs frames until `seconds` of real time have passed.
    void seconds(double s);
    /// Loads a scene made in code and switches to it now.
    void loadJson(const std::string& name, const nlohmann::json& scene);
};

std::filesystem::path fixture(const std::string& relative);

/// What a command run through the shell printed (stdout and stderr together) and its exit code
/// (-1 when it could not be started or did not exit by itself).
struct Outcome {
    int code = -1;
    std::string output;
};
Outcome runCommand(const std::string& command);

/// Writes a mono 16-bit WAV file: a sine of `hz` at `amplitude` (0 to 1) for `seconds`.
void writeTone(const std::filesystem::path& file, double seconds, int rate, double hz, double amplitude);

}  // namespace testing_support
