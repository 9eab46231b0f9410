// Sound clips read from their headers, and sources that play for a clip's length in real time.
#include <gtest/gtest.h>

#include "engine/audio/AudioService.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/FieldWrite.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::fixture;
using testing_support::TestEngine;

namespace {

// Each row is a file with the format, rate, channels and length its header should give. The
// lengths are exact to a millisecond, so stereo16.wav passes at 0.1 s only if the reader steps
// over the LIST chunk to the real data.
TEST(AudioClipTest, LengthAndFormatComeFromTheHeaders) {
    struct Case {
        const char* file;
        AudioFormat format;
        int rate, channels;
        double length;
    };
    const Case cases[] = {
        {"sounds/mono8.wav", AudioFormat::Wav, 8000, 1, 0.5},
        {"sounds/effects/stereo16.wav", AudioFormat::Wav, 22050, 2, 0.1},  // a LIST chunk before the data
        {"sounds/tone.ogg", AudioFormat::OggVorbis, 22050, 1, 0.75},
        {"../../content/sounds/hum.ogg", AudioFormat::OggVorbis, 22050, 1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AudioClip clip;
        std::string error;
        // An ASSERT leaves the whole test, so a file that cannot be read also keeps the rows after
        // it from running.
        ASSERT_TRUE(AudioClip::readHeader(fixture(c.file), clip, error)) << error;
        EXPECT_EQ(clip.format, c.format);
        EXPECT_EQ(clip.sampleRate, c.rate);
        EXPECT_EQ(clip.channels, c.channels);
        EXPECT_NEAR(clip.length, c.length, 0.001);
    }
}

// The messages are compared whole, so rewording one in readHeader means changing it here too. The
// rows tell four failures apart: a short chunk, a bad page, another kind of file and no file.
TEST(AudioClipTest, DamagedFilesSayWhatIsWrong) {
    struct Case {
        const char* file;
        const char* error;
    };
    const Case cases[] = {
        {"sounds/broken.wav", "the \"fmt \" chunk is cut short"},
        {"sounds/damaged.ogg", "the first Ogg page is damaged"},
        {"pictures/wide.png", "neither a WAV nor an Ogg file"},
        {"sounds/nothing.wav", "cannot open the file"},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(AudioClip::readHeader(fixture(c.file), clip, error)) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }

    // Cut off after its headers, an Ogg stream holds no audio.
    testing_support::ScratchDir dir;
    std::string ogg;
    // The string must hold at least 200 bytes, because the fwrite below takes that many from it
    // without asking its size.
    ASSERT_TRUE(readFile(fixture("sounds/tone.ogg"), ogg));
    auto cut = dir.path() / "cut.ogg";
    std::FILE* f = std::fopen(cut.c_str(), "wb");
    std::fwrite(ogg.data(), 1, 200, f);
    // Closing flushes the bytes to disk; readHeader opens the file by its path and would otherwise
    // find it empty or short.
    std::fclose(f);
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(AudioClip::readHeader(cut, clip, error));
    EXPECT_EQ(error, "the Ogg stream holds no audio");
}

// The names compare in sorted order, and "broken" and "damaged" are among them: a file is listed
// by its name even when its header cannot be read. The failure shows when the clip is asked for.
TEST(AudioServiceTest, ClipsAreNamedByStemInAnySubfolderAndBadOnesReportedOnce) {
    TestEngine t;
    auto& audio = t->service<AudioService>();
    auto names = audio.clipNames();
    EXPECT_EQ(names, (std::vector<std::string>{"broken", "damaged", "mono8", "stereo16", "tone"}));
    const AudioClip* stereo = audio.clip("stereo16");
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->contentPath, "sounds/effects/stereo16.wav");

    // Asked twice, logged once: the count of 1 below fails if the second request reports the file
    // again. The missing name is checked in the same way.
    EXPECT_EQ(audio.clip("damaged"), nullptr);
    EXPECT_EQ(audio.clip("damaged"), nullptr);
    EXPECT_EQ(t->log().count("sound clip \"damaged\" (sounds/damaged.ogg): the first Ogg page is damaged"), 1);
    EXPECT_EQ(audio.clip("missing"), nullptr);
    EXPECT_EQ(audio.clip("missing"), nullptr);
    EXPECT_EQ(t->log().count("sound clip \"missing\": no such file"), 1);
}

// Which file wins follows the path and not the order of creation: b/beep.wav is copied first, yet
// a/beep.OGG is used. The upper-case extension still counts as a sound, and cover.png gives no
// name.
TEST(AudioServiceTest, AClipNameFoundTwiceUsesTheFirstFileAndSaysSo) {
    testing_support::ScratchDir content;
    std::filesystem::create_directories(content.path() / "sounds/a");
    std::filesystem::create_directories(content.path() / "sounds/b");
    std::filesystem::copy_file(fixture("sounds/mono8.wav"), content.path() / "sounds/b/beep.wav");
    std::filesystem::copy_file(fixture("sounds/tone.ogg"), content.path() / "sounds/a/beep.OGG");
    std::filesystem::copy_file(fixture("pictures/wide.png"), content.path() / "sounds/a/cover.png");
    TestEngine t(content.path());
    auto& audio = t->service<AudioService>();
    EXPECT_EQ(audio.clipNames(), std::vector<std::string>{"beep"});
    ASSERT_NE(audio.clip("beep"), nullptr);
    EXPECT_EQ(audio.clip("beep")->contentPath, "sounds/a/beep.OGG");
    // Two lookups of "beep" have been made by now, and the clash is still logged a single time.
    EXPECT_EQ(t->log().count("\"beep\" is both sounds/a/beep.OGG and sounds/b/beep.wav; the first is used"), 1);
}

// Members are built in the order they stand, and each reference below comes from one above it, so
// the engine must stay first and the object before its source.
struct AudioSourceTest : ::testing::Test {
    TestEngine t;
    GameObject& object = t->createObject("Speaker");
    AudioSource& source = object.addComponent<AudioSource>();
    AudioService& audio = t->service<AudioService>();
};

// The three scales run normal, paused and fast. At scale 0 game time stands still, yet the clip
// must still end after 0.5 s: 0.45 s leaves it playing, and 0.05 s more ends it and puts time()
// back to 0.
TEST_F(AudioSourceTest, StopsPlayingAtTheClipsEndInRealTimeWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        t->time().setTimeScale(scale);
        source.setClip("mono8");  // 0.5 s
        source.play();
        EXPECT_TRUE(source.isPlaying());
        t.seconds(0.45);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_NEAR(source.time(), 0.45, 0.01);
        t.seconds(0.05);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.time(), 0);
    }
    EXPECT_EQ(audio.playingCount(), 0u);
}

// 1.75 s is three passes of 0.5 s and 0.25 s of the fourth. With the loop off, 0.2 s more reaches
// 0.45 in that pass and still sounds; another 0.1 s would be 0.55, past the end.
TEST_F(AudioSourceTest, LoopingPlaysUntilStoppedAndPlayRestarts) {
    source.setClip("mono8");
    source.setLoop(true);
    source.play();
    t.seconds(1.75);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25, 0.01);  // the fourth pass

    // Turning the loop off lets the pass under way end.
    source.setLoop(false);
    t.seconds(0.2);
    EXPECT_TRUE(source.isPlaying());
    t.seconds(0.1);
    EXPECT_FALSE(source.isPlaying());

    source.setLoop(true);
    source.play();
    t.seconds(0.3);
    source.play();  // from the start again, on the one voice
    EXPECT_EQ(source.time(), 0);
    EXPECT_EQ(audio.playingCount(), 1u);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
}

// The first one-shot runs from 0 to 0.5 s, the next two from 0.2 to 0.7 s, and the clip ends at
// 0.1 s. That gives three voices at 0.2 s, two at 0.55 s and none at 0.75 s.
TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
    source.setClip("stereo16");  // 0.1 s
    source.play();
    source.playOneShot("mono8");  // 0.5 s
    t.seconds(0.2);
    source.playOneShot("mono8");
    source.playOneShot("mono8", 0.5f);
    EXPECT_EQ(audio.playingCount(), 3u);  // the clip has ended, three one-shots play
    t.seconds(0.35);                      // 0.55: the first one-shot is over
    EXPECT_EQ(audio.playingCount(), 2u);
    // The clip ended long ago, so isPlaying() is true here for the one-shots alone.
    EXPECT_TRUE(source.isPlaying());
    t.seconds(0.2);  // 0.75: all over
    EXPECT_FALSE(source.isPlaying());

    source.playOneShot("mono8");
    source.play();  // play() cuts the clip, not the one-shots
    EXPECT_EQ(audio.playingCount(), 2u);
    source.stop();  // stop() ends both
    EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(AudioSourceTest, DisablingOrRemovingTheSourceStopsItAndNothingPlaysWithoutAClip) {
    source.play();  // no clip: nothing
    EXPECT_FALSE(source.isPlaying());
    source.setClip("unknown");
    source.play();
    EXPECT_FALSE(source.isPlaying());
    // The clip was named and then played, which must still add up to one line in the log.
    EXPECT_EQ(t->log().count("sound clip \"unknown\""), 1);

    source.setClip("mono8");
    source.setLoop(true);
    source.play();
    object.setActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.play();  // an inactive source stays silent
    EXPECT_FALSE(source.isPlaying());
    object.setActive(true);
    // The source is played again by hand so that the change of clip below has a running voice to
    // stop.
    source.play();
    source.setClip("tone");  // another clip stops the one that plays
    EXPECT_FALSE(source.isPlaying());
    source.play();
    t->destroy(object);
    // The count is taken from the service after a frame has run; neither the object nor the source
    // may be touched once it is destroyed.
    t.frames(1);
    EXPECT_EQ(audio.playingCount(), 0u);
}

TEST_F(AudioSourceTest, ContentSetsTheSourceAndPlayOnAwakeStartsIt) {
    t.loadJson("a", {{"objects",
                      {{{"name", "Alarm"},
                        {"components",
                         {{{"type", "AudioSource"}, {"clip", "tone"}, {"volume", 0.3}, {"loop", true},
                           {"playOnAwake", true}}}}}}}});
    AudioSource* alarm = t->find("Alarm")->getComponent<AudioSource>();
    EXPECT_TRUE(alarm->isPlaying());
    EXPECT_FLOAT_EQ(alarm->volume(), 0.3f);
    // The tone lasts 0.75 s, so a source still playing after 2 s shows that "loop" was read from
    // the content as well.
    t.seconds(2);
    Value v;
    ASSERT_TRUE(readField(*alarm, "isPlaying", v));
    EXPECT_EQ(toString(v), "true");
}

/// The backend's side, as recorded calls.
class RecordingOutput : public AudioOutput {
public:
    // One line for each call, in the order they came, so a test can compare the whole conversation
    // and also catch calls that should not have been made.
    std::vector<std::string> calls;
    void play(VoiceId v, const AudioClip& clip, float volume, bool loop) override {
        calls.push_back("play " + std::to_string(v) + " " + clip.name + " " + toString(Value(volume)) +
                        (loop ? " loop" : ""));
    }
    void playOneShot(VoiceId v, const AudioClip& clip, float volume) override {
        calls.push_back("oneShot " + std::to_string(v) + " " + clip.name + " " + toString(Value(volume)));
    }
    void stop(VoiceId v) override { calls.push_back("stop " + std::to_string(v)); }
    void setVolume(VoiceId v, float volume) override {
        calls.push_back("volume " + std::to_string(v) + " " + toString(Value(volume)));
    }
    void setLoop(VoiceId v, bool loop) override {
        calls.push_back("loop " + std::to_string(v) + (loop ? " on" : " off"));
    }
};

// Voices are numbered from 1 as they start. The one-shot's volume is its own times the source's:
// 0.5 at 0.8 is 0.4, and 0.25 once the source goes to 0.5. The loop reaches voice 1 alone, and
// voice 2 gets no stop because it ended by itself.
TEST_F(AudioSourceTest, AnOutputHearsEveryChangeAndFinishedVoicesAreLeftAlone) {
    RecordingOutput out;
    audio.setOutput(&out);
    source.setClip("mono8");
    source.setVolume(0.8f);
    source.play();
    source.playOneShot("stereo16", 0.5f);
    source.setVolume(0.5f);  // scales the one-shot too
    source.setLoop(true);
    t.seconds(0.2);          // the one-shot has ended by itself
    source.setVolume(1.0f);  // ... so only the clip hears of this
    source.stop();
    // The output is a local that dies before the service does, so it must be taken off before the
    // test returns.
    audio.setOutput(nullptr);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"play 1 mono8 0.8", "oneShot 2 stereo16 0.4", "volume 1 0.5",
                                                   "volume 2 0.25", "loop 1 on", "volume 1 1", "stop 1"}));
}

// What counts as unchanged is what the voice was last told, not what the field holds. After the
// direct write the field is already 0.4 while the voice plays at 1, so comparing with the field
// alone would lose the call for 0.4.
TEST_F(AudioSourceTest, AnUnchangedVolumeReachesNoVoiceUnlessTheFieldWasWrittenBehindIt) {
    RecordingOutput out;
    audio.setOutput(&out);
    source.setClip("mono8");
    source.setVolume(0.8f);
    source.play();
    source.setVolume(0.8f);  // applied every frame by the music: nothing to tell
    source.setVolume(2.0f);  // clamped to 1: a change
    source.setVolume(1.0f);  // ... and this the same again
    std::string error;
    ASSERT_TRUE(writeField(source, "volume", Value(0.4f), error)) << error;
    source.setVolume(0.4f);  // the voice still plays at 1: it must hear of 0.4
    source.setVolume(0.4f);
    source.stop();
    audio.setOutput(nullptr);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"play 1 mono8 0.8", "volume 1 1", "volume 1 0.4", "stop 1"}));
}

}  // namespace
