// The MS-NRBF codec against hostile streams.
#include <gtest/gtest.h>

#include "engine/storage/Nrbf.hpp"

using namespace engine::nrbf;

namespace {

ClassRecord sample() {
    ClassRecord r;
    r.className = "Sample";
    r.libraryName = "Lib";
    r.members = {Member::ofSingles("pos", {1.5f, -2}), Member::ofString("a", "same"), Member::ofBool("flag", true),
                 Member::ofString("b", "same"), Member::ofString("none", std::nullopt), Member::ofSingle("s", 0.25f)};
    return r;
}

TEST(Nrbf, RoundTripWithSharedAndNullStrings) {
    std::string bytes = write(sample());
    ClassRecord back;
    std::string error;
    ASSERT_TRUE(read(bytes, back, error)) << error;
    EXPECT_EQ(back.className, "Sample");
    EXPECT_EQ(back.libraryName, "Lib");
    ASSERT_EQ(back.members.size(), 6u);
    EXPECT_EQ(back.find("pos")->singles, (std::vector<float>{1.5f, -2}));
    EXPECT_EQ(*back.find("b")->string, "same");
    EXPECT_FALSE(back.find("none")->string.has_value());
    EXPECT_TRUE(back.find("flag")->boolean);
    EXPECT_FLOAT_EQ(back.find("s")->single, 0.25f);
    // "same" is written once; the second member refers to it.
    EXPECT_EQ(bytes.find("same"), bytes.rfind("same"));
}

TEST(Nrbf, EveryTruncationAndEverySingleByteCorruptionIsRefusedOrReadSafely) {
    std::string bytes = write(sample());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        ClassRecord r;
        std::string error;
        EXPECT_FALSE(read(std::string_view(bytes).substr(0, n), r, error)) << "truncated at " << n;
        EXPECT_FALSE(error.empty());
    }
    // Flipping bytes must never crash or hang; it is either refused or still a valid record.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (unsigned char v : {0x00, 0x7F, 0x80, 0xFF}) {
            std::string bad = bytes;
            bad[i] = char(v);
            ClassRecord r;
            std::string error;
            read(bad, r, error);
        }
    }
}

TEST(Nrbf, RefusesHugeLengthsAndIdsWithoutAllocating) {
    std::string bytes = write(sample());
    // The member count sits right after the class name: claim two billion members.
    std::size_t at = bytes.find("Sample") + 6;
    std::string bad = bytes;
    bad[at] = char(0xFF), bad[at + 1] = char(0xFF), bad[at + 2] = char(0xFF), bad[at + 3] = char(0x7F);
    ClassRecord r;
    std::string error;
    EXPECT_FALSE(read(bad, r, error));
    EXPECT_NE(error.find("member count"), std::string::npos) << error;

    // A string length varint that never ends.
    std::string endless("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x0c\x02\x00\x00\x00"
                        "\xff\xff\xff\xff\xff\xff",
                        28);
    EXPECT_FALSE(read(endless, r, error));
    EXPECT_FALSE(read("garbage", r, error));
    EXPECT_FALSE(read("", r, error));
}

}  // namespace
