// Sound on SDL's dummy audio device, which plays in real time without speakers: the device pulls
// the engine's mixer, and the scene's sources reach it through the backend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <SDL.h>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioService.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/backend/sdl/SdlAudioOutput.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "support/TestSupport.hpp"

namespace {

using engine::AudioClip;
using engine::SdlAudioOutput;

// A mono 16-bit tone.
void writeWav(const std::filesystem::path& file, double seconds, int rate = 22050) {
    // 350 Hz at a quarter of full scale.
    testing_support::writeTone(file, seconds, rate, 350, 0.25);
}

class SdlSound : public ::testing::Test {
protected:
    void SetUp() override {
        log.setEcho(false);
        // SDL reads this variable when its audio starts, so it must be set before open(). It stays
        // set for the whole process, which is why the tests below that do not use this fixture set
        // their own value.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        output = SdlAudioOutput::open(log);
        ASSERT_NE(output, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
    }
    AudioClip clip(const std::string& name, double seconds) {
        auto file = dir.path() / (name + ".wav");
        writeWav(file, seconds);
        AudioClip c;
        std::string error;
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(AudioClip::readHeader(file, c, error)) << error;
        c.name = name;
        c.file = file;
        return c;
    }
    testing_support::ScratchDir dir;
    engine::Log log;
    // Declared last and so destroyed first, while the log it was opened with and the folder of its
    // clips still exist.
    std::unique_ptr<SdlAudioOutput> output;
};

// The dummy device pulls the mixer in real time, as speakers would.
TEST_F(SdlSound, TheDevicePlaysVoicesInRealTime) {
    AudioClip beep = clip("beep", 0.15);
    output->play(1, beep, 0.5f, false);
    output->play(2, beep, 1.0f, true);
    EXPECT_TRUE(output->isAudible(1));
    EXPECT_FLOAT_EQ(output->volumeOf(1), 0.5f);
    output->setVolume(2, 0.25f);
    EXPECT_FLOAT_EQ(output->volumeOf(2), 0.25f);

    // Waits in steps of 10 ms for the 0.15 s clip to end, and gives up after about 2 s so that a
    // stalled device fails the check below instead of hanging the test.
    for (int t = 0; t < 2000 && output->isAudible(1); t += 10) SDL_Delay(10);
    EXPECT_FALSE(output->isAudible(1));
    EXPECT_TRUE(output->isAudible(2));  // the loop goes on
    output->stop(2);
    EXPECT_FALSE(output->isAudible(2));

    // Calls for voices that are over, or that never were, change nothing.
    output->setVolume(1, 1);
    // No voice 77 was ever started. Nothing is checked after these calls; the test passes if they
    // return.
    output->stop(77);
    output->setLoop(77, true);
}

// Having no device is not fatal: open() gives null and the log gets exactly one line, so a second
// message on this path would fail the test.
TEST(SdlSoundDevice, NoDeviceMeansSilenceAndOneLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Log log;
    log.setEcho(false);
    EXPECT_EQ(SdlAudioOutput::open(log), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("playing silently"));
}

TEST(SdlSoundDevice, SourcesOfTheSceneAreHeardThroughTheBackend) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::ScratchDir content, data;
    std::ofstream(content.path() / "game.json") << R"({"referenceResolution": [160, 90]})";
    std::filesystem::create_directories(content.path() / "sounds");
    writeWav(content.path() / "sounds" / "music.wav", 0.2);

    engine::EngineOptions o;
    o.contentDir = content.path();
    o.dataDir = data.path();
    o.echoLog = false;
    // The engine is declared before the backend made for it, so it outlives the backend even when
    // an ASSERT leaves the test early.
    engine::Engine e(o);
    engine::SdlBackend::Options bo;
    bo.offscreen = true;
    bo.audio = true;
    std::string error;
    auto backend = engine::SdlBackend::create(e, bo, error);
    ASSERT_NE(backend, nullptr) << error;
    ASSERT_NE(backend->audio(), nullptr);
    e.setBackend(backend.get());
    // Nothing here calls setOutput(): setting the backend is what connects the service to its
    // sound.
    EXPECT_EQ(e.service<engine::AudioService>().output(), backend->audio());

    // The clip is just 0.2 s long; looping keeps it audible until stop(), however slowly the test
    // runs.
    e.content().addScene("S", {{"objects", {{{"name", "Radio"}, {"components", {{{"type", "AudioSource"}, {"clip", "music"}, {"loop", true}, {"playOnAwake", true}}}}}}}});
    ASSERT_TRUE(e.loadSceneNow("S"));
    e.frame(1.0 / 60);
    EXPECT_EQ(backend->audio()->mixer().audibleCount(), 1u);
    e.find("Radio")->getComponent<engine::AudioSource>()->stop();
    e.frame(1.0 / 60);
    EXPECT_EQ(backend->audio()->mixer().audibleCount(), 0u);

    // The backend is detached before it is destroyed, so the service is not left holding an output
    // that is gone.
    e.setBackend(nullptr);
    backend.reset();
    EXPECT_EQ(e.service<engine::AudioService>().output(), nullptr);
}

}  // namespace
