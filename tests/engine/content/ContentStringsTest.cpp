// Text assets through the content library: the lines under a key, or an error naming the file
// and the key.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/ContentLibrary.hpp"
#include "support/TestSupport.hpp"

using testing_support::ScratchDir;
using testing_support::TestEngine;

// Reads string lists and single strings out of JSON files through the engine's content library,
// and checks either the value or the error text. The files are written to a scratch folder, which
// the engine is then opened on, and a table of cases runs against that one engine. A failed read
// returns an empty result and fills the error string passed in.
TEST(ContentStrings, ListsOfStringsOrAnErrorNamingFileAndKey) {
    ScratchDir dir;
    auto write = [&](const char* name, const char* text) { std::ofstream(dir.path() / name) << text; };
    write("pause.json", R"({"nameOfText": "Pausa", "BR_texts": ["Jogo pausado", "Voltar"], "EN_texts": []})");
    write("numbers.json", R"({"BR_texts": ["um", 2]})");
    write("flat.json", R"({"BR_texts": "um"})");
    write("list.json", R"(["BR_texts"])");
    write("broken.json", R"({"BR_texts": [)");
    TestEngine t(dir.path());
    struct Case {
        const char* file;
        const char* key;
        std::vector<std::string> lines;
        // Matched as a part of the message, so a case can give just the file name when the rest of
        // the wording does not matter.
        const char* error;  // null: the lines come back
    };
    // An empty list counts as success, while a missing key is an error. Entries are numbered from
    // 0, so the 2 in numbers.json is entry 1. A file whose top level is a list reports the key as
    // missing.
    const Case cases[] = {
        {"pause.json", "BR_texts", {"Jogo pausado", "Voltar"}, nullptr},
        {"pause.json", "EN_texts", {}, nullptr},
        {"pause.json", "ES_texts", {}, "pause.json: \"ES_texts\" is missing"},
        {"numbers.json", "BR_texts", {}, "numbers.json: \"BR_texts\" entry 1 is not a string"},
        {"flat.json", "BR_texts", {}, "flat.json: \"BR_texts\" must be a list of strings"},
        {"list.json", "BR_texts", {}, "list.json: \"BR_texts\" is missing"},
        {"broken.json", "BR_texts", {}, "broken.json: not valid JSON"},
        {"absent.json", "BR_texts", {}, "absent.json"},
        {"../pause.json", "BR_texts", {}, "bad content path \"../pause.json\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.key);
        std::string error;
        auto lines = t->content().strings(c.file, c.key, error);
        if (!c.error) {
            ASSERT_TRUE(lines) << error;
            EXPECT_EQ(*lines, c.lines);
        } else {
            EXPECT_FALSE(lines);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_EQ(t->content().string("pause.json", "nameOfText", error), "Pausa");
    EXPECT_FALSE(t->content().string("pause.json", "BR_texts", error));
    EXPECT_NE(error.find("pause.json: \"BR_texts\" must be a string"), std::string::npos) << error;
}
