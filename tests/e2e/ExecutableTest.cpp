// The real executable, run as a player or CI would run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/TestSupport.hpp"

namespace {

// `env` goes before the command (VAR=value ...); `executable` replaces the built one.
testing_support::Outcome run(const std::string& args, const std::string& env = "",
                             const std::string& executable = GAME_EXECUTABLE) {
    // The VAR=value prefix relies on a shell to read the command; an empty env leaves only a
    // leading space.
    return testing_support::runCommand(env + " " + executable + " " + args);
}

// Each call overwrites the same script.txt, so a folder holds one script at a time and a run must
// finish before the next is written. The fixed name is what the tests look for in error messages.
std::string script(const testing_support::ScratchDir& dir, const std::string& text) {
    auto file = dir.path() / "script.txt";
    std::ofstream(file) << text;
    return file.string();
}

TEST(Executable, ScriptExitCodesNameTheLine) {
    testing_support::ScratchDir dir;
    std::string common = "--headless --content " GAME_FIXTURE_DIR "/exe --scene Alpha --data-dir " + dir.path().string();

    testing_support::Outcome ok = run(common + " --script " + script(dir, "wait 0.5\nquit\n"));
    EXPECT_EQ(ok.code, 0) << ok.output;

    testing_support::Outcome failed = run(common + " --script " + script(dir, "wait 0.1\n\nexpect-scene \"Menu\" within 0.2\n"));
    EXPECT_EQ(failed.code, 1) << failed.output;
    EXPECT_NE(failed.output.find("script.txt:3: expect-scene \"Menu\" within 0.2: the scene is \"Alpha\""),
              std::string::npos)
        << failed.output;

    testing_support::Outcome malformed = run(common + " --script " + script(dir, "wait 0.1\ntap 0.5 high\n"));
    EXPECT_EQ(malformed.code, 2) << malformed.output;
    EXPECT_NE(malformed.output.find("script.txt:2: malformed"), std::string::npos) << malformed.output;
}

TEST(Executable, ShippedDemoPlaysHeadless) {
    testing_support::ScratchDir dir;
    // No --content or --scene is given, so the executable has to find its content and first scene
    // by itself.
    testing_support::Outcome r = run("--headless --script " GAME_CONTENT_DIR "/demo.script --data-dir " + dir.path().string());
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(Executable, FrameLimitStopsAHeadlessRun) {
    testing_support::ScratchDir dir;
    // With no script, the 30 frames are what ends this run.
    testing_support::Outcome r = run("--headless --frames 30 --content " GAME_FIXTURE_DIR "/exe --scene Alpha --data-dir " +
                   dir.path().string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("alpha started"), std::string::npos);
}

// The window backend is a module loaded only for a picture: the dynamic loader's own account
// (LD_DEBUG=files) shows what each run maps.
TEST(Executable, OnlyARunWithAPictureLoadsTheWindowModuleAndSdl) {
    testing_support::ScratchDir dir;
    testing_support::Outcome headless = run("--headless --frames 2 --content " GAME_FIXTURE_DIR "/exe --scene Alpha --data-dir " +
                              dir.path().string(),
                          "LD_DEBUG=files");
    EXPECT_EQ(headless.code, 0) << headless.output;
    // Shows that the scene really started; otherwise a run that died early would also pass the two
    // absence checks below.
    EXPECT_NE(headless.output.find("alpha started"), std::string::npos) << headless.output;
    EXPECT_EQ(headless.output.find("libSDL2"), std::string::npos) << headless.output;
    EXPECT_EQ(headless.output.find("vovodevoru-sdl.so"), std::string::npos) << headless.output;

    auto shot = dir.path() / "menu.png";
    // Neither quit nor --frames is needed here, since the end of the script ends the run.
    testing_support::Outcome offscreen = run("--offscreen --scene Menu --data-dir " + dir.path().string() + " --script " +
                               script(dir, "wait 0.5\nscreenshot " + shot.string() + "\n"),
                           "LD_DEBUG=files");
    EXPECT_EQ(offscreen.code, 0) << offscreen.output;
    // Finding the names here also shows that the loader's account reaches the captured output,
    // which gives the headless absence checks their meaning.
    EXPECT_NE(offscreen.output.find("vovodevoru-sdl.so"), std::string::npos) << offscreen.output;
    EXPECT_NE(offscreen.output.find("libSDL2"), std::string::npos) << offscreen.output;
    std::error_code ec;
    EXPECT_GT(std::filesystem::file_size(shot, ec), 10000u) << ec.message();  // a picture, not an empty file
}

TEST(Executable, WithoutItsWindowModuleAPictureRunStopsAndAWindowedRunPlaysHeadless) {
    testing_support::ScratchDir dir;
    auto lone = dir.path() / "bin" / "vovodevoru";  // a copy with no module beside it nor installed
    std::filesystem::create_directories(lone.parent_path());
    // The module is searched for relative to the executable, so moving the program alone into an
    // empty folder is enough to hide it. copy_file does not create folders, hence the call before
    // it.
    std::filesystem::copy_file(GAME_EXECUTABLE, lone);
    // The frame limit matters most for the windowed run below, which has neither a script nor
    // --headless to bound it.
    std::string common = "--content " GAME_FIXTURE_DIR "/exe --scene Alpha --frames 2 --data-dir " + dir.path().string();

    // A picture was asked for explicitly, so there is no fallback: the run stops with 3 and names
    // the module.
    testing_support::Outcome offscreen = run("--offscreen " + common, "", lone.string());
    EXPECT_EQ(offscreen.code, 3) << offscreen.output;
    EXPECT_NE(offscreen.output.find("offscreen picture unavailable: the window module vovodevoru-sdl.so"),
              std::string::npos)
        << offscreen.output;

    // Without --offscreen the missing window is only reported, and play goes on headless to a
    // normal exit; the log line checked last shows the scene did start.
    testing_support::Outcome windowed = run(common, "", lone.string());
    EXPECT_EQ(windowed.code, 0) << windowed.output;
    EXPECT_NE(windowed.output.find("no window (the window module vovodevoru-sdl.so"), std::string::npos)
        << windowed.output;
    EXPECT_NE(windowed.output.find("alpha started"), std::string::npos) << windowed.output;
}

}  // namespace
