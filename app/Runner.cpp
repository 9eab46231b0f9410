#include "app/Runner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioService.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/StateHash.hpp"
#include "engine/script/Script.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Platform.hpp"

namespace host {

using engine::Backend;
using engine::Engine;
using engine::ScriptCommand;
using engine::ScriptRunner;

int runGame(const RunOptions& o, const BackendFactory& windowed) {
    std::vector<ScriptCommand> commands;
    if (!o.scriptFile.empty()) {
        std::string error;
        if (!engine::loadScript(o.scriptFile, commands, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    engine::EngineOptions eo;
    eo.contentDir = o.contentDir;
    eo.dataDir = o.dataDir;
    eo.systemLanguage = o.language;
    eo.platform = o.platform;
    eo.seed = o.seed;
    eo.echoLog = o.echoLog;
    Engine engine(eo);
    // Without a window the game keeps no clock but its frames, and a save takes none of their
    // time: what the game sees of it (the saving mark) is then the same on every run, however
    // busy the disk.
    if (o.headless) engine.fileWriter().writesTakeNoGameTime(true);
    if (!o.logFile.empty() && !engine.log().openFile(o.logFile))
        std::fprintf(stderr, "%s: cannot open the log file\n", o.logFile.c_str());
    // Which copy of the content plays (installed, unpacked or the checkout's) is the first thing to
    // know when a run goes wrong.
    engine.log().info("content: " + o.contentDir.string());

    std::unique_ptr<Backend> backend;
    if (!o.headless || o.offscreen) {
        std::string error;
        if (windowed) backend = windowed(engine, o, error);
        if (!backend) {
            if (o.offscreen) {
                engine.log().error("offscreen picture unavailable: " + (error.empty() ? "no renderer" : error));
                return 3;
            }
            engine.log().warning("no window (" + (error.empty() ? "no display backend" : error) + "); running headless");
        }
    }
    if (!backend) {
        // Without a picture the screen is what a window of that size would show: the reference
        // size scaled to fit it (the window letterboxes the rest).
        engine::Vec2 screen = engine.content().referenceResolution();
        if (o.width > 0 && o.height > 0 && screen.x > 0 && screen.y > 0) {
            float fit = std::min(float(o.width) / screen.x, float(o.height) / screen.y);
            screen = {std::round(screen.x * fit), std::round(screen.y * fit)};
        }
        backend = std::make_unique<engine::HeadlessBackend>(screen, o.frameSeconds);
    }
    engine.setBackend(backend.get());
    if (!o.recordAudio.empty()) {
        std::string error;
        if (!engine.service<engine::AudioService>().startRecording(o.recordAudio, error)) {
            engine.log().error("sound recording: " + error);
            return 3;
        }
    }

    std::string first = o.scene;
    if (first.empty()) {
        if (engine.content().catalogue().empty()) {
            engine.log().error("no scenes: " + (o.contentDir / "scenes" / "catalogue.json").string() +
                               " is missing or empty");
            return 3;
        }
        first = engine.content().catalogue().front().name;
    }
    if (!engine.loadSceneNow(first)) return 3;

    std::unique_ptr<ScriptRunner> script;
    if (!o.scriptFile.empty()) {
        script = std::make_unique<ScriptRunner>(engine, std::move(commands), o.scriptFile);
        script->setOutputDir(o.outputDir);
    }

    long frame = 0;
    while (!engine.quitRequested()) {
        if (o.frames && frame >= *o.frames) break;
        if (o.seconds && engine.time().realtime() + 1e-9 >= *o.seconds) break;
        if (script) {
            script->beforeFrame();
            if (script->status() != ScriptRunner::Status::Running) break;
        }
        engine.frame(backend->frameDuration());
        ++frame;
        if (script) {
            script->afterFrame();
            if (script->status() == ScriptRunner::Status::Failed) break;
        }
    }
    int code = 0;
    if (script) {
        if (script->status() == ScriptRunner::Status::Failed) {
            std::fprintf(stderr, "%s\n", script->message().c_str());
            engine.log().error(script->message());
        }
        code = script->exitCode();
    }
    if (o.printStateHash)
        std::printf("state hash: %016llx\n", static_cast<unsigned long long>(engine::stateHash(engine)));
    if (o.finished) o.finished(engine);
    engine.service<engine::AudioService>().stopRecording();
    engine.setBackend(nullptr);
    return code;
}

}  // namespace host
