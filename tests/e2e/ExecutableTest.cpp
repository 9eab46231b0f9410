// The real executable, run as a player or CI would run it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "support/TestSupport.hpp"

namespace {

struct Result {
    int code = -1;
    std::string output;
};

Result run(const std::string& args) {
    std::string cmd = std::string(GAME_EXECUTABLE) + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string script(const testing_support::ScratchDir& dir, const std::string& text) {
    auto file = dir.path() / "script.txt";
    std::ofstream(file) << text;
    return file.string();
}

TEST(Executable, ScriptExitCodesNameTheLine) {
    testing_support::ScratchDir dir;
    std::string common = "--headless --content " GAME_FIXTURE_DIR "/exe --scene Alpha --data-dir " + dir.path().string();

    Result ok = run(common + " --script " + script(dir, "wait 0.5\nquit\n"));
    EXPECT_EQ(ok.code, 0) << ok.output;

    Result failed = run(common + " --script " + script(dir, "wait 0.1\n\nexpect-scene \"Menu\" within 0.2\n"));
    EXPECT_EQ(failed.code, 1) << failed.output;
    EXPECT_NE(failed.output.find("script.txt:3: expect-scene \"Menu\" within 0.2: the scene is \"Alpha\""),
              std::string::npos)
        << failed.output;

    Result malformed = run(common + " --script " + script(dir, "wait 0.1\ntap 0.5 high\n"));
    EXPECT_EQ(malformed.code, 2) << malformed.output;
    EXPECT_NE(malformed.output.find("script.txt:2: malformed"), std::string::npos) << malformed.output;
}

TEST(Executable, ShippedDemoPlaysHeadless) {
    testing_support::ScratchDir dir;
    Result r = run("--headless --script " GAME_CONTENT_DIR "/demo.script --data-dir " + dir.path().string());
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(Executable, FrameLimitStopsAHeadlessRun) {
    testing_support::ScratchDir dir;
    Result r = run("--headless --frames 30 --content " GAME_FIXTURE_DIR "/exe --scene Alpha --data-dir " +
                   dir.path().string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("alpha started"), std::string::npos);
}

}  // namespace
