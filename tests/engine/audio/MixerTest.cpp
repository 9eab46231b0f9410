// The mixer that makes the game's sound: voices decoded as they play, resampled to one rate,
// mixed at their volumes, looped, stopped and pushed out; and a recording that follows the
// frames' clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioService.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioStream.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::fixture;
using testing_support::ScratchDir;
using testing_support::writeTone;

namespace {

constexpr int kRate = AudioMixer::kDefaultRate;

AudioClip clipOf(const std::filesystem::path& file) {
    AudioClip c;
    std::string error;
    EXPECT_TRUE(AudioClip::readHeader(file, c, error)) << error;
    c.name = file.stem().string();
    c.file = file;
    return c;
}

struct Mixed {
    std::vector<float> samples;  // left, right, ...
    std::size_t frames() const { return samples.size() / 2; }
    /// The root mean square of the left channel over frames [from, to).
    double rms(std::size_t from, std::size_t to) const {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += double(samples[i * 2]) * samples[i * 2];
        return to > from ? std::sqrt(sum / double(to - from)) : 0;
    }
    /// The first frame from which the rest is silent.
    std::size_t lastSound() const {
        for (std::size_t i = frames(); i-- > 0;)
            if (std::fabs(samples[i * 2]) > 1e-4f) return i + 1;
        return 0;
    }
};

/// `seconds` of the mixer's sound, pulled in device-sized blocks.
Mixed pull(AudioMixer& m, double seconds, std::size_t block = 1024) {
    Mixed out;
    std::size_t frames = std::size_t(seconds * kRate);
    out.samples.resize(frames * 2);
    for (std::size_t at = 0; at < frames; at += block) m.mix(out.samples.data() + at * 2, std::min(block, frames - at));
    return out;
}

struct MixerTest : ::testing::Test {
    ScratchDir dir;
    Log log;
    AudioMixer mixer{log};
    MixerTest() { log.setEcho(false); }
    AudioClip tone(const std::string& name, double seconds, int rate = 22050, double amplitude = 0.5, double hz = 440) {
        auto file = dir.path() / (name + ".wav");
        writeTone(file, seconds, rate, hz, amplitude);
        return clipOf(file);
    }
};

TEST_F(MixerTest, AVoicePlaysItsLengthAtAnyRateAtItsVolume) {
    for (int rate : {8000, 22050, 44100, 48000}) {
        SCOPED_TRACE(rate);
        AudioMixer m(log);
        AudioClip c = tone("tone" + std::to_string(rate), 0.25, rate, 0.8);
        m.play(1, c, 0.5f, false);
        Mixed out = pull(m, 0.5);
        // A quarter of a second at the mixer's rate, whatever the clip's own.
        EXPECT_NEAR(double(out.lastSound()), 0.25 * kRate, 3);
        // A sine of 0.8 at half volume: its RMS is 0.4 / sqrt 2; both sides the same.
        EXPECT_NEAR(out.rms(1000, 10000), 0.4 / std::sqrt(2.0), 0.01);
        EXPECT_FLOAT_EQ(out.samples[2000 * 2], out.samples[2000 * 2 + 1]);
        EXPECT_FALSE(m.isAudible(1));
    }
}

TEST_F(MixerTest, VorbisOpusAndWavClipsDecode) {
    // A Vorbis tone, a stereo Opus tone, an 8-bit WAV and a stereo WAV with a LIST chunk before
    // its data.
    for (const char* file : {"sounds/tone.ogg", "media/stereo.opus", "sounds/mono8.wav", "sounds/effects/stereo16.wav"}) {
        SCOPED_TRACE(file);
        AudioClip c = clipOf(fixture(file));
        AudioMixer m(log);
        m.play(1, c, 1, false);
        Mixed out = pull(m, c.length + 0.2);
        EXPECT_NEAR(double(out.lastSound()) / kRate, c.length, 0.01);
        EXPECT_GT(out.rms(0, out.lastSound()), 0.05);
    }
}

TEST_F(MixerTest, VoicesAddUpAndAVolumeChangeGlidesOverOneBlock) {
    AudioClip a = tone("a", 2, 44100, 0.4);
    mixer.play(1, a, 1, false);
    mixer.play(2, a, 1, false);
    Mixed both = pull(mixer, 0.1);
    EXPECT_NEAR(both.rms(0, both.frames()), 0.8 / std::sqrt(2.0), 0.01);  // the same sine twice

    mixer.setVolume(2, 0);
    EXPECT_FLOAT_EQ(mixer.volumeOf(2), 0);
    Mixed glide = pull(mixer, 1024.0 / kRate);
    Mixed after = pull(mixer, 0.1);
    EXPECT_NEAR(after.rms(0, after.frames()), 0.4 / std::sqrt(2.0), 0.01);
    // No jump: the block of the change lies between the loudness before and after it.
    double early = glide.rms(0, 256), late = glide.rms(768, 1024);
    EXPECT_GT(early, late + 0.05);
}

TEST_F(MixerTest, ASumAboveFullScaleIsBentBelowItAndQuietSoundIsUntouched) {
    AudioClip loud = tone("loud", 1, 44100, 0.7);
    for (int id : {1, 2, 3}) mixer.play(id, loud, 1, false);  // three in phase: 2.1 at their peaks
    Mixed out = pull(mixer, 0.2);
    float peak = 0;
    for (float s : out.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.99f);
    // The bend is smooth: each step from one sample to the next stays small where it saturates.
    for (float x : {-1.5f, -0.95f, 0.0f, 0.3f, 0.9f, 0.95f, 1.0f, 3.0f}) {
        SCOPED_TRACE(x);
        float y = AudioMixer::limit(x);
        EXPECT_LT(std::fabs(y), 1.0f);
        if (std::fabs(x) <= 0.9f) EXPECT_EQ(y, x);
        else EXPECT_GT(std::fabs(y), 0.9f);
        EXPECT_EQ(y < 0, x < 0);
        EXPECT_LE(std::fabs(AudioMixer::limit(x + 0.01f) - y), 0.0101f);
    }
}

TEST_F(MixerTest, ALoopPlaysOnUntilTurnedOffThenFinishesItsPass) {
    AudioClip hum = tone("hum", 0.1, 22050, 0.5);
    mixer.play(7, hum, 1, true);
    Mixed looped = pull(mixer, 0.45);
    EXPECT_EQ(looped.lastSound(), looped.frames());  // sound to the end, past four lengths
    EXPECT_GT(looped.rms(std::size_t(0.38 * kRate), std::size_t(0.42 * kRate)), 0.3);
    EXPECT_TRUE(mixer.isAudible(7));

    mixer.setLoop(7, false);
    Mixed last = pull(mixer, 0.2);
    EXPECT_LE(double(last.lastSound()), 0.1 * kRate + 3);
    EXPECT_FALSE(mixer.isAudible(7));

    // A loop asked for while a voice plays once carries it past its end.
    mixer.play(8, hum, 1, false);
    mixer.setLoop(8, true);
    EXPECT_EQ(pull(mixer, 0.35).lastSound(), std::size_t(0.35 * kRate));
    mixer.stop(8);
    EXPECT_FALSE(mixer.isAudible(8));
    EXPECT_EQ(pull(mixer, 0.1).lastSound(), 0u);
}

TEST_F(MixerTest, FullVoicesPushOutTheOldestOneShotButNeverALoop) {
    AudioMixer small(log, kRate, 3);
    AudioClip c = tone("c", 1, 22050);
    small.play(1, c, 1, true);
    small.playOneShot(2, c, 1);
    small.playOneShot(3, c, 1);
    small.playOneShot(4, c, 1);  // takes the place of 2
    EXPECT_TRUE(small.isAudible(1));
    EXPECT_FALSE(small.isAudible(2));
    EXPECT_TRUE(small.isAudible(3));
    EXPECT_TRUE(small.isAudible(4));

    AudioMixer loops(log, kRate, 1);
    loops.play(1, c, 1, true);
    loops.play(2, c, 1, true);
    EXPECT_TRUE(loops.isAudible(1));
    EXPECT_FALSE(loops.isAudible(2));
    EXPECT_TRUE(log.contains("every voice loops"));
}

TEST_F(MixerTest, AClipThatCannotBeDecodedIsReportedOnceAndSilent) {
    auto file = dir.path() / "broken.ogg";
    {
        std::string ogg;
        ASSERT_TRUE(readFile(fixture("sounds/tone.ogg"), ogg));
        ogg.resize(200);  // headers without sound
        std::ofstream(file, std::ios::binary) << ogg;
    }
    AudioClip broken;
    broken.name = "broken";
    broken.file = file;
    mixer.play(1, broken, 1, false);
    mixer.play(2, broken, 1, false);
    EXPECT_FALSE(mixer.isAudible(1));
    EXPECT_FALSE(mixer.isAudible(2));
    EXPECT_EQ(log.count("broken"), 1);
    EXPECT_EQ(pull(mixer, 0.05).lastSound(), 0u);
}

TEST(AudioRecording, ARunsSoundIsRecordedAtTheFramesClock) {
    ScratchDir content, out;
    std::ofstream(content.path() / "game.json") << R"({"referenceResolution": [160, 90]})";
    std::filesystem::create_directories(content.path() / "sounds");
    writeTone(content.path() / "sounds" / "beep.wav", 0.5, 22050, 440, 0.5);
    testing_support::TestEngine t(content.path());
    auto& audio = t->service<AudioService>();
    std::string error;
    auto file = out.path() / "run.wav";
    ASSERT_TRUE(audio.startRecording(file, error)) << error;

    t.frames(30);  // half a second of silence
    GameObject& o = t->createObject("Speaker");
    auto& s = o.addComponent<AudioSource>();
    s.setClip("beep");
    s.play();
    t.frames(60);  // the beep, then half a second of silence
    audio.stopRecording();

    AudioClip recorded = clipOf(file);
    EXPECT_EQ(recorded.channels, 2);
    EXPECT_EQ(recorded.sampleRate, kRate);
    EXPECT_NEAR(recorded.length, 1.5, 1.0 / kRate);  // 90 frames of 1/60 s, not a sample more or less

    // Read back: silence, half a second of the beep, silence.
    std::string bytes;
    ASSERT_TRUE(readFile(file, bytes));
    auto level = [&](double from, double to) {
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = std::size_t(from * kRate); i < std::size_t(to * kRate); ++i, ++n) {
            std::int16_t v;
            std::memcpy(&v, bytes.data() + 44 + i * 4, 2);
            sum += double(v) * v;
        }
        return std::sqrt(sum / double(n)) / 32768.0;
    };
    EXPECT_LT(level(0, 0.48), 0.001);
    EXPECT_NEAR(level(0.55, 0.95), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_LT(level(1.05, 1.5), 0.001);
}

TEST(AudioRecording, AFileThatCannotBeWrittenIsRefusedWithItsName) {
    testing_support::TestEngine t;
    std::string error;
    EXPECT_FALSE(t->service<AudioService>().startRecording("/nonexistent-folder/run.wav", error));
    EXPECT_NE(error.find("/nonexistent-folder/run.wav"), std::string::npos) << error;
    EXPECT_FALSE(t->service<AudioService>().isRecording());
}

}  // namespace
