// The window module is found beside the executable or in its install prefix, and a file that is
// no such module is refused with its name and the reason.
#include <gtest/gtest.h>

#include <fstream>

#include "app/SdlModule.hpp"
#include "support/TestSupport.hpp"

namespace fs = std::filesystem;

namespace {

TEST(SdlModule, SearchOrder) {
    const fs::path installed = "../lib/vovodevoru";
    struct Case {
        const char* name;
        std::vector<const char*> modules;  // module files made, under the scratch dir
        const char* expected;              // under the scratch dir; null: none found
    };
    const Case cases[] = {
        {"installed prefix", {"lib/vovodevoru/vovodevoru-sdl.so"}, "lib/vovodevoru/vovodevoru-sdl.so"},
        {"beside the executable wins", {"bin/vovodevoru-sdl.so", "lib/vovodevoru/vovodevoru-sdl.so"},
         "bin/vovodevoru-sdl.so"},
        {"none", {}, nullptr},
    };
    for (const Case& c : cases) {
        testing_support::ScratchDir dir;
        fs::create_directories(dir.path() / "bin");
        for (const char* m : c.modules) {
            fs::create_directories((dir.path() / m).parent_path());
            std::ofstream(dir.path() / m) << "ELF";
        }
        fs::path found = host::findSdlModule(dir.path() / "bin" / "vovodevoru", installed);
        EXPECT_EQ(found, c.expected ? dir.path() / c.expected : fs::path()) << c.name;
    }
    EXPECT_EQ(host::findSdlModule({}, installed), fs::path());
}

TEST(SdlModule, WhatCannotBeLoadedIsNamedWithTheReason) {
    testing_support::TestEngine t;
    testing_support::ScratchDir dir;
    auto notALibrary = dir.path() / "vovodevoru-sdl.so";
    std::ofstream(notALibrary) << "not a library";
    std::string error;
    EXPECT_EQ(host::loadSdlBackend(notALibrary, *t, {}, error), nullptr);
    EXPECT_NE(error.find(notALibrary.string() + ": "), std::string::npos) << error;

    // A real shared library without the entry point.
    error.clear();
    EXPECT_EQ(host::loadSdlBackend("libm.so.6", *t, {}, error), nullptr);
    EXPECT_NE(error.find("has no vovodevoru_create_sdl_backend"), std::string::npos) << error;

    error.clear();
    EXPECT_EQ(host::loadSdlBackend({}, *t, {}, error), nullptr);
    EXPECT_NE(error.find("vovodevoru-sdl.so is not beside the executable nor installed"), std::string::npos) << error;
}

}  // namespace
