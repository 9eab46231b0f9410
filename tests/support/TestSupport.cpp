/*
 * Gives tests an engine they step by hand in fixed frames, by default with a throwaway data
 * folder, plus a shell runner and a writer of WAV tones. A scene made in code is added to the
 * engine's content under a name, then loaded by that name. Time in it moves on only as the test
 * runs frames.
 */
#include "support/TestSupport.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <cmath>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace testing_support {

ENGINE_REGISTER_COMPONENT(TestLogger)

void TestLogger::describe(engine::TypeBuilder<TestLogger>& type) {
    type.field("message", &TestLogger::message)
        .field("repeatSeconds", &TestLogger::repeatSeconds)
        .field("timesLogged", &TestLogger::timesLogged)
        .operation("logNow", &TestLogger::logNow);
}

void TestLogger::start() {
    logNow();
    if (repeatSeconds > 0) startRoutine(Repeat());
}

void TestLogger::logNow() {
    engine().log().info(message);
    ++timesLogged;
}

// Waits before it logs, since start() has already logged once. The loop has no end of its own, and
// start() begins it only for a positive interval.
engine::Routine TestLogger::Repeat() {
    while (true) {
        co_await engine::seconds(repeatSeconds);
        logNow();
    }
}

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id, a counter shared by all instances and a random number keep folders apart,
    // both between test processes and within one.
    path_ = std::filesystem::temp_directory_path() /
            ("vovodevoru-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Given an error code, remove_all reports a failed delete there instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

TestEngine::TestEngine(std::filesystem::path contentDir, std::string language, std::filesystem::path dataDir) {
    engine::EngineOptions o;
    o.contentDir = std::move(contentDir);
    o.dataDir = dataDir.empty() ? scratch.path() : dataDir;
    o.systemLanguage = std::move(language);
    o.echoLog = false;
    engine = std::make_unique<engine::Engine>(o);
    engine->setBackend(&backend);
}

void TestEngine::frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
}

// Rounds up to whole frames: 0.51 s is 30.6 frames, so 31 run. The 1e-6 keeps a product that lands
// a hair above a whole number from costing an extra frame.
void TestEngine::seconds(double s) { frames(int(std::ceil(s * 60.0 - 1e-6))); }

void TestEngine::loadJson(const std::string& name, const nlohmann::json& scene) {
    engine->content().addScene(name, scene);
    engine->loadSceneNow(name);
}

std::filesystem::path fixture(const std::string& relative) { return std::filesystem::path(GAME_FIXTURE_DIR) / relative; }

Outcome runCommand(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), int(buf.size()), p)) r.output += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void writeTone(const std::filesystem::path& file, double seconds, int rate, double hz, double amplitude) {
    int n = int(std::lround(seconds * rate));
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The bytes that follow this field: 36 of header and two per sample. Half a second at 8000 Hz
    // is 4000 samples, so 8000 bytes of data and 8036 here.
    u32(36 + 2 * std::uint32_t(n));
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(2 * std::uint32_t(n));
    for (int i = 0; i < n; ++i)
        u16(std::uint16_t(std::int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * hz * i / rate)))));
}

}  // namespace testing_support
