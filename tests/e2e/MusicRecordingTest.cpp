// What the shipped game sounds like, heard through a recording: the executable writes a run's
// sound to a WAV file (--record-audio) and SoX measures it. Every scene of the music table plays
// music; a scene without a row, started on its own, is silent.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "support/TestSupport.hpp"

namespace {

struct Levels {
    double seconds = 0;
    double rms = 0;   // of the louder channel, 0..1
    double peak = 0;  // 0..1
};

/// SoX's "stat" of a recording: its length and how loud it is.
Levels measure(const std::string& file) {
    testing_support::Outcome r = testing_support::runCommand("sox \"" + file + "\" -n stat");
    EXPECT_EQ(r.code, 0) << r.output;
    auto number = [&](const char* label) {
        std::smatch m;
        std::regex line(std::string(label) + R"(:\s*([-0-9.e+]+))");
        return std::regex_search(r.output, m, line) ? std::stod(m[1].str()) : -1.0;
    };
    return {number("Length \\(seconds\\)"), number("RMS     amplitude"), number("Maximum amplitude")};
}

/// Plays `scene` headless for `seconds`, recording its sound.
Levels record(const std::string& scene, double seconds) {
    testing_support::ScratchDir dir;
    std::string wav = (dir.path() / "run.wav").string();
    testing_support::Outcome r = testing_support::runCommand(std::string(GAME_EXECUTABLE) + " --headless --scene \"" + scene + "\" --seconds " +
                     std::to_string(seconds) + " --record-audio \"" + wav + "\" --data-dir \"" + dir.path().string() + "\"");
    EXPECT_EQ(r.code, 0) << r.output;
    return measure(wav);
}

TEST(MusicRecording, EveryScenesTrackIsHeardAndScenesWithoutOneAreSilent) {
    if (testing_support::runCommand("sox --version").code != 0) GTEST_SKIP() << "SoX is not installed (tools/install-deps installs it)";
    struct Case {
        const char* scene;
        bool music;
    };
    const Case cases[] = {
        {"Menu", true},
        {"Intro Novo Jogo", true},
        {"Quarto de Vovodevoru", true},
        {"Tutorial", true},
        {"Matrix Fase 2 - Corredor Principal", true},
        {"Matrix Fase 2 - Sala do Elevador", true},
        {"Matrix Fase 2 - Sala P3", true},
        {"Matrix Fase 2.1 - Corredor Sala Servidor", true},
        {"Matrix Fase 2.1 - Sala de Máquinas", true},
        {"Matrix Fase 3", true},
        // No row: nothing starts, and nothing played before.
        {"Creditos", false},
        {"MatrixFase01-Parte1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Levels l = record(c.scene, 3);
        // Exactly the run's length, whatever the machine's speed.
        EXPECT_NEAR(l.seconds, 3, 0.001);
        if (c.music) {
            EXPECT_GT(l.rms, 0.02);  // music at its own volume, not a faint hum
            EXPECT_LT(l.peak, 1.0);  // and never clipped
        } else {
            EXPECT_LT(l.rms, 0.001);
        }
    }
}

TEST(MusicRecording, TheStoredMusicVolumeIsHeard) {
    if (testing_support::runCommand("sox --version").code != 0) GTEST_SKIP() << "SoX is not installed (tools/install-deps installs it)";
    testing_support::ScratchDir loudDir, quietDir;
    // The settings as the panel leaves them: the music at a quarter, or whole. The effects are
    // off in both, so that the runner's steps in the finale do not count as music.
    auto settings = [](const testing_support::ScratchDir& dir, const char* music) {
        FILE* f = std::fopen((dir.path() / "settings.json").c_str(), "w");
        std::fprintf(f, R"({"StorageMusicVolume": {"float": %s}, "StorageEffectsVolume": {"float": 0}})", music);
        std::fclose(f);
    };
    settings(quietDir, "0.25");
    settings(loudDir, "1");
    auto level = [](const testing_support::ScratchDir& dir) {
        std::string wav = (dir.path() / "run.wav").string();
        testing_support::Outcome r = testing_support::runCommand(std::string(GAME_EXECUTABLE) + " --headless --scene \"Matrix Fase 3\" --seconds 3 --record-audio \"" +
                         wav + "\" --data-dir \"" + dir.path().string() + "\"");
        EXPECT_EQ(r.code, 0) << r.output;
        return measure(wav).rms;
    };
    EXPECT_NEAR(level(quietDir) / level(loudDir), 0.25, 0.03);
}

}  // namespace
