// Two copies of the game on one data folder: the second one says so and stops.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/storage/Platform.hpp"
#include "support/TestSupport.hpp"

extern char** environ;

namespace {

testing_support::Outcome run(const std::string& args) {
    return testing_support::runCommand(std::string(GAME_EXECUTABLE) + " " + args);
}

// True once some process holds the folder's lock (a free lock is taken and dropped at once).
bool lockedByAnother(const std::filesystem::path& dir) {
    engine::DataFolderLock probe;
    std::string error;
    return probe.acquire(dir, error) == engine::DataFolderLock::Result::HeldElsewhere;
}

TEST(Executable, ASecondCopyOnTheSameDataFolderSaysSoAndExitsWithThree) {
    testing_support::ScratchDir dir;
    const std::string folder = dir.path().string();
    // The first copy plays on (a long headless run) until it is killed.
    std::string exe = GAME_EXECUTABLE, content = GAME_FIXTURE_DIR "/exe";
    std::vector<std::string> args = {exe,    "--headless", "--content",  content, "--scene",
                                     "Alpha", "--frames",  "100000000", "--data-dir", folder};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, exe.c_str(), &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!lockedByAnother(dir.path()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const std::string common = "--headless --frames 5 --content " + content + " --scene Alpha --data-dir ";
    testing_support::Outcome second = run(common + folder);
    EXPECT_EQ(second.code, 3) << second.output;
    EXPECT_NE(second.output.find("already running with the data folder " + folder), std::string::npos)
        << second.output;
    EXPECT_EQ(second.output.find("alpha started"), std::string::npos) << second.output;

    testing_support::ScratchDir other;
    EXPECT_EQ(run(common + other.path().string()).code, 0);  // another folder is another player

    // A killed copy leaves no lock behind.
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    testing_support::Outcome third = run(common + folder);
    EXPECT_EQ(third.code, 0) << third.output;
}

}  // namespace
