// The executable finds its content from where it sits: unpacked beside it, in its install prefix,
// else the checkout it was built from.
#include <gtest/gtest.h>

#include <fstream>

#include "app/ContentFolder.hpp"
#include "support/TestSupport.hpp"

namespace fs = std::filesystem;

namespace {

void makeGame(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "game.json") << "{}";
}

TEST(ContentFolder, SearchOrder) {
    const fs::path installed = "../share/vovodevoru/content";
    struct Case {
        const char* name;
        std::vector<const char*> games;  // content folders that hold a game, under the scratch dir
        std::vector<const char*> folders;  // folders made without a game.json
        const char* expected;              // under the scratch dir; null: the checkout's
    };
    const Case cases[] = {
        {"installed prefix", {"share/vovodevoru/content"}, {}, "share/vovodevoru/content"},
        {"unpacked beside the executable wins", {"bin/content", "share/vovodevoru/content"}, {}, "bin/content"},
        {"a folder without a game is passed over", {"share/vovodevoru/content"}, {"bin/content"},
         "share/vovodevoru/content"},
        {"nothing installed: the checkout", {}, {"share/vovodevoru"}, nullptr},
    };
    for (const Case& c : cases) {
        testing_support::ScratchDir dir;
        fs::create_directories(dir.path() / "bin");
        for (const char* g : c.games) makeGame(dir.path() / g);
        for (const char* f : c.folders) fs::create_directories(dir.path() / f);
        fs::path found = host::findContentFolder(dir.path() / "bin" / "vovodevoru", installed, "/checkout/content");
        fs::path expected = c.expected ? dir.path() / c.expected : fs::path("/checkout/content");
        EXPECT_EQ(found, expected) << c.name;
    }
    EXPECT_EQ(host::findContentFolder({}, installed, "/checkout/content"), fs::path("/checkout/content"));
}

TEST(ContentFolder, ExecutablePathIsThisProgram) {
    fs::path self = host::executablePath("whatever");
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));
}

}  // namespace
