// The content JSON reader: what it reads must be what the general JSON parser reads, value for
// value and type for type, whichever of its two ways the text takes; and tile ids come packed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentJson.hpp"

using namespace engine;
using Json = nlohmann::json;

namespace {

/// Equal values of the same JSON types (an unsigned 5 is not an integer 5; -0.0 is not 0.0).
bool same(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number_float())
        return a.get<double>() == b.get<double>() && std::signbit(a.get<double>()) == std::signbit(b.get<double>());
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !same(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

TEST(ContentJson, ReadsEveryValueAsTheGeneralParserDoes) {
    const std::vector<std::string> texts = {
        R"({"name": "Door", "b": [true, false, null], "o": {}, "a": [], "n": {"x": {"y": [[]]}}})",
        " \t\r\n[1]\n ",
        // Numbers: zero and its signs, exponents, the ends of 64 bits and past them.
        "[0, -0, -0.0, 0.5, -12.25e-3, 1E5, 1e+5, 2.5E-7, 3.4e38, 1e-400]",
        "[18446744073709551615, 18446744073709551616, 9223372036854775807, -9223372036854775808, -9223372036854775809]",
        "[1234567890123456789, 12345678901234567890123, -1234567890123456789]",
        // Strings: escapes, accents and other characters of two, three and four bytes.
        R"(["a\"b\\c\/d\be\ff\ng\rh\ti", "\u00e9\u0041", "\ud83d\ude00", "ação", "日本", "😀", "\u007f", ""])",
        R"({"dup": 1, "dup": 2})",
        "\xEF\xBB\xBF{\"bom\": 1}",  // the general parser skips a byte order mark
        std::string("[1]\0", 4),     // and stops at a NUL after the value
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Json j;
        std::string error;
        ASSERT_TRUE(parseContentJson(text, "f.json", j, error)) << error;
        EXPECT_TRUE(same(j, Json::parse(text))) << j.dump();
    }
}

TEST(ContentJson, RefusesWhatTheGeneralParserRefuses) {
    const std::vector<std::string> texts = {
        "", " ", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\": 1,}", "{1: 2}", "[01]", "[1.]", "[.5]", "[1e]", "[+1]", "[-]",
        "[tru]", "[nul]", "[\"a]", "[\"\\x\"]", "[\"\\u12\"]", "[\"\\ud800\"]", "[\"a\tb\"]", "[\"\xC0\xAF\"]",
        "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\xE2\x82\"]", "[1] [2]", "// no\n[1]",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Json j;
        std::string error;
        EXPECT_FALSE(parseContentJson(text, "f.json", j, error));
        EXPECT_EQ(error.rfind("f.json: not valid JSON (", 0), 0u) << error;
        EXPECT_FALSE(Json::accept(text));
    }
}

TEST(ContentJson, TileIdsUnderALayerComePackedAndAnythingElseStaysAList) {
    constexpr PackedLists kTiles{"data", "layers"};
    auto ids = [](const Json& j) {
        std::vector<std::uint32_t> out(j.get_binary().size() / 4);
        if (!out.empty()) std::memcpy(out.data(), j.get_binary().data(), out.size() * 4);
        return out;
    };
    Json j;
    std::string error;
    ASSERT_TRUE(parseContentJson(R"({"layers": [{"data": [0, 7, 4294967295]},
        {"layers": [{"data": []}, {"data": [1, 2.5]}, {"data": [4294967296]}, {"data": [3, -1]}, {"data": "1,2"}]}],
        "data": [5], "other": [{"data": [6]}]})",
                                 "f.json", j, error, kTiles))
        << error;
    ASSERT_TRUE(j["layers"][0]["data"].is_binary());
    EXPECT_EQ(ids(j["layers"][0]["data"]), (std::vector<std::uint32_t>{0, 7, 4294967295u}));
    const Json& group = j["layers"][1]["layers"];
    ASSERT_TRUE(group[0]["data"].is_binary());  // an empty layer, in a group
    EXPECT_TRUE(ids(group[0]["data"]).empty());
    EXPECT_TRUE(same(group[1]["data"], Json::parse("[1, 2.5]")));
    EXPECT_TRUE(same(group[2]["data"], Json::parse("[4294967296]")));
    EXPECT_TRUE(same(group[3]["data"], Json::parse("[3, -1]")));
    EXPECT_EQ(group[4]["data"], "1,2");
    EXPECT_TRUE(same(j["data"], Json::parse("[5]")));  // not a layer's
    EXPECT_TRUE(same(j["other"][0]["data"], Json::parse("[6]")));

    // However the ids are spaced and broken into lines, they come out as the general parser
    // reads them: runs of empty cells, ends of lines, blanks before a comma, none after one.
    struct Spaced {
        const char* list;
        bool packed;
    };
    for (const Spaced& c : {Spaced{"[0, 0, 0, 12, 0, 0,\n    0, 0, 3]", true}, Spaced{"[0,0, 0 ,0, 7,\r\n\t0]", true},
                            Spaced{"[12, 0, 0, 0]", true}, Spaced{"[0, 0, 0, 0]", true},
                            Spaced{"[0, 0, 123456789, 1234567890, 0]", true}, Spaced{"[0, 0, 0, 0.5, 0]", false},
                            Spaced{"[0, 0, 0, 1e3]", false}}) {
        SCOPED_TRACE(c.list);
        ASSERT_TRUE(parseContentJson(std::string(R"({"layers": [{"data": )") + c.list + "}]}", "f.json", j, error, kTiles))
            << error;
        const Json& data = j["layers"][0]["data"];
        const Json plain = Json::parse(c.list);
        ASSERT_EQ(data.is_binary(), c.packed);
        if (c.packed) EXPECT_EQ(ids(data), plain.get<std::vector<std::uint32_t>>());
        else EXPECT_TRUE(same(data, plain)) << data.dump();
    }
    for (const char* list : {"[0, 0, 0, 00]", "[0, 0, 0,]", "[0, 0, 0 0]", "[0, 0, -]"}) {
        SCOPED_TRACE(list);
        EXPECT_FALSE(parseContentJson(std::string(R"({"layers": [{"data": )") + list + "}]}", "f.json", j, error, kTiles));
        EXPECT_EQ(error.rfind("f.json: not valid JSON (", 0), 0u) << error;
    }

    // A refused value in a would-be packed list is placed as it always was.
    EXPECT_FALSE(parseContentJson(R"({"layers": [{"name": "Solid", "data": [1, 2, 1e39]}]})", "f.json", j, error, kTiles));
    EXPECT_EQ(error, "f.json: object \"Solid\": at data[2]: the number 1e39 is out of range (at most 3.4e38)");
}

}  // namespace
