// Vovodevoru: the game's executable. Reads the command line, picks a backend and runs the game.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>

#include "app/ContentFolder.hpp"
#include "app/Runner.hpp"
#include "app/SdlModule.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/content/TiledProject.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/Platform.hpp"

namespace {

// The data folder the engine will use: the one asked for, else the user's folder for the app.
std::filesystem::path dataFolder(const host::RunOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    engine::Log quiet;
    quiet.setEcho(false);  // the engine reports content problems itself
    return engine::Platform::defaultDataDir(engine::ContentLibrary(o.contentDir, quiet).appName());
}

// A window (offscreen when asked, and then without sound) from the window module; null with
// `error` when none.
std::unique_ptr<engine::Backend> makeSdlBackend(const std::filesystem::path& executable, engine::Engine& engine,
                                                const host::RunOptions& options, std::string& error) {
    host::SdlModuleOptions o;
    o.offscreen = options.offscreen;
    o.audio = !options.offscreen;
    o.width = options.width;
    o.height = options.height;
    return host::loadSdlBackend(host::findSdlModule(executable, GAME_INSTALLED_MODULES), engine, o, error);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vovodevoru - a 2D story game"};
    host::RunOptions o;
    const std::filesystem::path executable = host::executablePath(argv[0]);
    o.contentDir = host::findContentFolder(executable, GAME_INSTALLED_CONTENT, GAME_CONTENT_DIR);
    if (const char* env = std::getenv("VOVODEVORU_CONTENT")) o.contentDir = env;

    std::string content, dataDir, tiledProject, size, platform = "desktop";
    long frames = -1;
    double seconds = -1;
    app.add_flag("--headless", o.headless, "Run without a window, at a fixed 1/60 s per frame");
    app.add_option("--frame-time", o.frameSeconds,
                   "With --headless: the length of every frame in seconds (0.1 plays as a slow machine would)")
        ->check(CLI::Range(0.001, 0.1));
    app.add_flag("--offscreen", o.offscreen, "Draw the picture into memory (screenshots without a display)");
    app.add_option("--script", o.scriptFile, "Play an automation script");
    app.add_option("--output-dir", o.outputDir, "Folder for the script's screenshots and data copies");
    app.add_option("--scene", o.scene, "Start in this scene");
    app.add_option("--frames", frames, "Stop after this many frames");
    app.add_option("--seconds", seconds, "Stop after this many seconds");
    app.add_option("--seed", o.seed, "Seed of the random numbers");
    app.add_option("--lang", o.language, "System language (pt, en, ...)");
    app.add_option("--size", size, "Size of the window (or of the offscreen picture), as WIDTHxHEIGHT")
        ->check([](const std::string& s) {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            return std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && x == 'x' && w >= 1 && h >= 1
                       ? std::string()
                       : "expected WIDTHxHEIGHT, for example 800x480";
        });
    app.add_option("--platform", platform, "desktop or phone")->check(CLI::IsMember({"desktop", "phone"}));
    app.add_option("--log", o.logFile, "Also write the debug log to this file");
    app.add_option("--record-audio", o.recordAudio,
                   "Write the game's sound to this WAV file instead of playing it (each frame adds its own length)");
    app.add_flag("--state-hash", o.printStateHash,
                 "At the end, print a hash of the final state (every object's transform and fields)");
    app.add_option("--data-dir", dataDir, "Folder for the save file and the settings");
    app.add_option("--content", content, "The game's content folder");
    app.add_option("--write-tiled-project", tiledProject,
                   "Write the Tiled project of the content (its types and templates) to this file, then stop");
    CLI11_PARSE(app, argc, argv);

    if (!content.empty()) o.contentDir = content;
    if (!dataDir.empty()) o.dataDir = dataDir;
    if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height);
    if (frames >= 0) o.frames = frames;
    if (seconds >= 0) o.seconds = seconds;
    o.platform = platform == "phone" ? engine::PlatformKind::Phone : engine::PlatformKind::Desktop;
    if (o.offscreen) o.headless = true;
    if (!tiledProject.empty()) {  // a tool run: it reads the content and plays nothing
        engine::EngineOptions eo;
        eo.contentDir = o.contentDir;
        eo.dataDir = o.dataDir;
        engine::Engine engine(eo);
        std::string error;
        if (engine::writeTiledProject(engine, tiledProject, error)) return 0;
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }

    // One copy of the game per data folder: two would write the same save and settings. A
    // second copy says so and stops (rather than play on without saving what the player does).
    o.dataDir = dataFolder(o);
    engine::DataFolderLock lock;
    std::string error;
    switch (lock.acquire(o.dataDir, error)) {
        case engine::DataFolderLock::Result::Locked: break;
        case engine::DataFolderLock::Result::HeldElsewhere:
            std::fprintf(stderr, "Vovodevoru is already running with the data folder %s (%s); close it first.\n",
                         o.dataDir.c_str(), error.c_str());
            return 3;
        case engine::DataFolderLock::Result::Failed:
            // A folder that cannot be used is reported by the engine too; the game still plays.
            std::fprintf(stderr, "warning: %s; running without the single-copy check\n", error.c_str());
            break;
    }
    return host::runGame(o, [&](engine::Engine& engine, const host::RunOptions& options, std::string& why) {
        return makeSdlBackend(executable, engine, options, why);
    });
}
