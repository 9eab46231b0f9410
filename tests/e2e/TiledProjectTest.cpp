// The shipped Tiled project is what the executable writes from today's component tables and
// templates, so that a level designer's Tiled never shows stale types.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestSupport.hpp"

namespace {

// Read in binary, so the comparison below is byte for byte, line endings included. A file that
// cannot be opened gives an empty string and no error.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TiledProject, TheShippedProjectIsWhatTheGeneratorWritesToday) {
    testing_support::ScratchDir dir;
    auto project = dir.path() / "vovodevoru.tiled-project";
    std::string cmd = std::string(GAME_EXECUTABLE) + " --content " GAME_CONTENT_DIR " --data-dir " + dir.path().string() +
                      " --write-tiled-project " + project.string() + " 2>&1";
    // std::system returns a wait status, not the exit code itself: a run ended by a signal has to
    // fail here too.
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    const char* fix = "; run build/release/app/vovodevoru --write-tiled-project content/vovodevoru.tiled-project";
    for (const char* name : {"vovodevoru.tiled-project", "vovodevoru-objecttypes.json"}) {
        SCOPED_TRACE(name);
        std::string written = readText(dir.path() / name);
        // Two unreadable files would both give "" and compare equal, so emptiness is ruled out
        // first.
        EXPECT_FALSE(written.empty());
        // Compared inside EXPECT_TRUE so that a mismatch prints the message below and not both
        // files whole.
        EXPECT_TRUE(written == readText(std::filesystem::path(GAME_CONTENT_DIR) / name))
            << "content/" << name << " is out of date" << fix;
    }
}

}  // namespace
