// Picture sizes from PNG headers, sprite frames and bounds, materials read as scripts read them.
#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/GlobalLight2D.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/PictureRegistry.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "support/TestSupport.hpp"

using namespace engine;
using testing_support::fixture;
using testing_support::TestEngine;

namespace {

// A picture that cannot be read gives null and one message in the log, and the caller goes on
// without it.
TEST(PictureRegistryTest, SizesComeFromTheHeaderAndBadFilesAreReportedOnceByName) {
    TestEngine t;
    auto& pictures = t->service<PictureRegistry>();
    const PictureInfo* wide = pictures.find("pictures/wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width, 40);
    EXPECT_EQ(wide->height, 20);

    struct Case {
        const char* path;
        const char* message;
    };
    const Case bad[] = {
        {"pictures/corrupt.png", "picture \"pictures/corrupt.png\": damaged PNG header: the IHDR checksum does not match"},
        {"pictures/notpng.png", "picture \"pictures/notpng.png\": not a PNG file"},
        {"pictures/missing.png", "picture \"pictures/missing.png\": no such file"},
        {"../fixtures/pictures/wide.png", "the path leaves the content folder"},
        {"sounds/broken.wav", "picture \"sounds/broken.wav\": not a PNG file"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pictures.find(c.path), nullptr);
        // The second lookup is the point here: it must fail again without adding a message, so
        // sprites that ask for a bad picture over and over do not flood the log.
        EXPECT_EQ(pictures.find(c.path), nullptr);
        EXPECT_EQ(t->log().count(c.message), 1);
    }
    EXPECT_EQ(pictures.find(""), nullptr);  // no picture is not an error
}

TEST(PictureRegistryTest, HeaderReaderRefusesATruncatedHeader) {
    testing_support::ScratchDir dir;
    std::string good;
    ASSERT_TRUE(readFile(fixture("pictures/wide.png"), good));
    auto cut = dir.path() / "cut.png";
    {
        std::FILE* f = std::fopen(cut.c_str(), "wb");
        // Twenty bytes hold the 8-byte PNG signature, the chunk length, the chunk type and the
        // width, but not the height. The file passes as a PNG, while its IHDR chunk is cut short
        // and counts as absent.
        std::fwrite(good.data(), 1, 20, f);
        // Closing writes out the buffered bytes; the reader opens the file by its path afterwards.
        std::fclose(f);
    }
    PictureInfo info;
    std::string error;
    EXPECT_FALSE(PictureRegistry::readPngHeader(cut, info, error));
    EXPECT_EQ(error, "damaged PNG header: no IHDR chunk");
}

// The order of the members matters: they are initialised as declared, so the engine exists before
// the object is created in it, and the object before its renderer. Each test gets a new set.
struct SpriteTest : ::testing::Test {
    TestEngine t;
    GameObject& object = t->createObject("Sprite");
    SpriteRenderer& sr = object.addComponent<SpriteRenderer>();
};

// Only x and y are compared, within a small tolerance; a test that cares about depth checks z
// itself.
void expectBounds(const Bounds& b, Vec2 min, Vec2 max) {
    EXPECT_NEAR(b.min.x, min.x, 1e-4);
    EXPECT_NEAR(b.min.y, min.y, 1e-4);
    EXPECT_NEAR(b.max.x, max.x, 1e-4);
    EXPECT_NEAR(b.max.y, max.y, 1e-4);
}

TEST_F(SpriteTest, BoundsFollowPictureSizeScaleFlipAndRotation) {
    sr.picture = "pictures/wide.png";  // 40 x 20 pixels
    sr.pixelsPerUnit = 10;
    object.transform().setLocalPosition({1, 2, 3});
    // 40 x 20 pixels at 10 per unit make 4 x 2 units. Centred on (1, 2), they reach from -1 to 3
    // across and from 1 to 3 up.
    expectBounds(sr.bounds(), {-1, 1}, {3, 3});
    EXPECT_EQ(sr.bounds().min.z, 3);
    EXPECT_EQ(sr.bounds().max.z, 3);

    // Pivot at the left edge: the sprite grows rightwards, and a flip mirrors it leftwards.
    sr.pivot = {0, 0.5f};
    object.transform().setLocalScale({2, 3, 1});
    // Scaled by 2 and 3 the sprite is 8 x 6 units. The pivot at the left edge stays at x = 1, so
    // it reaches 9; in height it is still centred, 2 - 3 to 2 + 3.
    expectBounds(sr.bounds(), {1, -1}, {9, 5});
    EXPECT_FALSE(sr.flipX());
    object.transform().setLocalScale({-2, 3, 1});
    // The mirrored sprite runs from 1 - 8 = -7 to 1. The bounds keep min below max even though the
    // scale is negative.
    expectBounds(sr.bounds(), {-7, -1}, {1, 5});
    EXPECT_TRUE(sr.flipX());
    EXPECT_FALSE(sr.flipY());
    Vec3 corners[4];
    // Unlike the bounds, the corners keep the picture's own order, so a flip shows in them: corner
    // 0 belongs to the picture's left edge and corner 1 to its right edge.
    sr.worldCorners(corners);  // the picture's left edge now lies on the right
    EXPECT_NEAR(corners[0].x, 1, 1e-4);
    EXPECT_NEAR(corners[1].x, -7, 1e-4);
    EXPECT_NEAR(corners[2].y, 5, 1e-4);

    // A flipped parent flips the child too; a quarter turn swaps width and height.
    GameObject& parent = t->createObject("Parent");
    object.setParent(&parent);
    parent.transform().setLocalScale({-1, 1, 1});
    // The flip comes from the scales of object and parent together: -2 times -1 is positive.
    EXPECT_FALSE(sr.flipX());  // two flips
    object.transform().setLocalScale({1, 1, 1});
    object.transform().setLocalRotation(90);
    object.transform().setLocalPosition({0, 0, 0});
    sr.pivot = {0.5f, 0.5f};
    // The 4 x 2 sprite turned by 90 degrees is 2 wide and 4 high. The position was reset to the
    // origin, so the parent's mirroring does not shift it.
    expectBounds(sr.bounds(), {-1, -2}, {1, 2});
    EXPECT_TRUE(sr.bounds().contains(Vec3{1, 2, 0}));   // edges count
    EXPECT_FALSE(sr.bounds().contains(Vec3{0, 0, 1}));  // off its depth
}

// An unreadable picture is treated like no picture at all: the sprite keeps the 2 x 0.5 shape, and
// its source rectangle is empty.
TEST_F(SpriteTest, ShapesAndUnreadablePicturesUseTheShapeSize) {
    sr.size = {2, 0.5f};
    EXPECT_FALSE(sr.hasPicture());
    expectBounds(sr.bounds(), {-1, -0.25f}, {1, 0.25f});
    sr.picture = "pictures/corrupt.png";
    EXPECT_FALSE(sr.hasPicture());
    expectBounds(sr.bounds(), {-1, -0.25f}, {1, 0.25f});
    EXPECT_EQ(sr.sourceRect(), PixelRect{});
}

TEST_F(SpriteTest, SheetFramesRunAcrossThePictureAndStopAtTheLast) {
    sr.picture = "pictures/sheet.png";  // 64 x 16: four frames of 16 x 16
    sr.frameSize = {16, 16};
    struct Case {
        int frame;
        PixelRect rect;
    };
    // Frame n starts at n * 16 pixels, so frame 2 starts at 32. Numbers outside the sheet are held
    // to its ends: 9 gives the last frame, at 48, and -1 gives the first.
    const Case cases[] = {{0, {0, 0, 16, 16}}, {2, {32, 0, 16, 16}}, {3, {48, 0, 16, 16}}, {9, {48, 0, 16, 16}},
                          {-1, {0, 0, 16, 16}}};
    for (const Case& c : cases) {
        sr.frame = c.frame;
        EXPECT_EQ(sr.sourceRect(), c.rect) << "frame " << c.frame;
    }
    // The size is that of one frame and not of the whole sheet: 16 pixels at the default 100 per
    // unit.
    EXPECT_EQ(sr.localSize(), Vec2(0.16f, 0.16f));
    // A zero frame size means the whole picture, and the frame number, still -1 from the last
    // case, no longer matters.
    sr.frameSize = {0, 0};
    EXPECT_EQ(sr.sourceRect(), (PixelRect{0, 0, 64, 16}));
}

TEST(MaterialTest, PropertiesFromContentAreReadLikeFields) {
    TestEngine t;
    t.loadJson("m", {{"objects",
                      {{{"name", "Player"},
                        {"components",
                         {{{"type", "SpriteRenderer"}},
                          {{"type", "Material"}, {"floats", {{"_FadeAmount", -0.1}, {"_Custom", 3}}}}}}}}}});
    GameObject* player = t->find("Player");
    ASSERT_NE(player, nullptr);
    // The renderer finds the material that stands beside it on the same object, even though
    // content lists the renderer first.
    Material* mat = player->getComponent<SpriteRenderer>()->material();
    ASSERT_NE(mat, nullptr);

    Value v;
    // A property is read by its name as if it were a declared field. The value arrives as a float;
    // std::get would throw for any other type.
    ASSERT_TRUE(readField(*mat, "_FadeAmount", v));
    EXPECT_FLOAT_EQ(std::get<float>(v), -0.1f);
    EXPECT_FLOAT_EQ(mat->fadeOpacity(), 1);
    mat->setFloat("_FadeAmount", 0.45f);
    ASSERT_TRUE(readField(*mat, "_FadeAmount", v));
    std::string error;
    // The float 0.45f lies slightly below the decimal 0.45, so comparing it as a double with the
    // parsed text would make "at least 0.45" fail. The comparison has to allow for float
    // precision.
    EXPECT_TRUE(compareValue(v, CompareOp::Ge, "0.45", error)) << error;
    // The opacity falls from 1 at -0.1 to 0 at 1, so 0.45 gives 1 - 0.55 / 1.1 = 0.5. Beyond that
    // range it is held, which is why 1.2 below gives 0 and nothing negative.
    EXPECT_NEAR(mat->fadeOpacity(), 0.5f, 1e-5);
    mat->setFloat("_FadeAmount", 1.2f);
    EXPECT_FLOAT_EQ(mat->fadeOpacity(), 0);

    // Properties the content never gave read as 0 and are absent until set.
    EXPECT_FALSE(mat->hasProperty("_OutlineAlpha"));
    ASSERT_TRUE(readField(*mat, "_OutlineAlpha", v));
    EXPECT_FLOAT_EQ(std::get<float>(v), 0);
    mat->setFloat("_OutlineAlpha", 1);
    EXPECT_TRUE(mat->hasProperty("_OutlineAlpha"));
    EXPECT_FLOAT_EQ(mat->getFloat("_Custom"), 3);
    ASSERT_TRUE(readField(*mat, "floats", v));
    EXPECT_EQ(std::get<std::string>(v), "_Custom=3, _FadeAmount=1.2, _OutlineAlpha=1");  // content order is by name
}

TEST(MaterialTest, ANumberReachesThePropertyItsNameDoes) {
    // The number of a known property is its index in the table, so the order of the table defines
    // the numbers. Other names, such as "_Custom" below, get theirs from propertyId.
    for (std::size_t i = 0; i < Material::kKnownProperties.size(); ++i)
        EXPECT_EQ(Material::propertyId(Material::kKnownProperties[i]), MaterialPropertyId(i));
    TestEngine t;
    t.loadJson("m", {{"objects",
                      {{{"name", "Boss"},
                        {"components", {{{"type", "Material"}, {"floats", {{"_Glow", 2}, {"_Custom", 3}}}}}}}}}});
    Material* mat = t->find("Boss")->getComponent<Material>();
    ASSERT_NE(mat, nullptr);
    const MaterialPropertyId custom = Material::propertyId("_Custom");
    // As a constexpr this number is settled at compile time. Having it adds nothing to the
    // material, as the hasProperty check below shows.
    constexpr MaterialPropertyId wave = Material::knownId("_WaveSpeed");
    EXPECT_FLOAT_EQ(mat->getFloat(Material::knownId("_Glow")), 2);  // from content, by number
    EXPECT_FLOAT_EQ(mat->getFloat(custom), 3);
    mat->setFloat(custom, 4);
    EXPECT_FLOAT_EQ(mat->getFloat("_Custom"), 4);
    EXPECT_FALSE(mat->hasProperty(wave));
    mat->setFloat(wave, 5.1f);  // added by number, read by name
    EXPECT_FLOAT_EQ(mat->getFloat("_WaveSpeed"), 5.1f);
    mat->setFloat("_Other", 1);  // added by name, read by number
    EXPECT_FLOAT_EQ(mat->getFloat(Material::propertyId("_Other")), 1);
    Value v;
    ASSERT_TRUE(readField(*mat, "floats", v));
    // Properties from content come first, by name, and later ones follow in the order they were
    // added, so _WaveSpeed stands before _Other. Changing _Custom to 4 leaves it in its place.
    EXPECT_EQ(std::get<std::string>(v), "_Custom=4, _Glow=2, _WaveSpeed=5.1, _Other=1");
}

TEST(MaterialTest, MalformedFloatsRefuseTheScene) {
    TestEngine t;
    t->content().addScene("bad", {{"objects",
                                   {{{"name", "Boss"},
                                     {"components", {{{"type", "Material"}, {"floats", {{"_Glow", "bright"}}}}}}}}}});
    // Adding the scene only registers it; the bad value shows on loading. It refuses the whole
    // scene instead of falling back to a default, and the message names the component, the field
    // and the property.
    EXPECT_FALSE(t->loadSceneNow("bad"));
    EXPECT_TRUE(t->log().contains("Material \"floats\": \"_Glow\" is not a number")) << t->log().lines().back().text;
}

TEST(SortingLayersTest, OrderComesFromGameSettingsAndUnknownNamesDrawInDefault) {
    TestEngine t(fixture("media"));
    auto& layers = t->service<SortingLayers>();
    EXPECT_LT(layers.index("Background"), layers.index("Default"));
    EXPECT_LT(layers.index("Default"), layers.index("Foreground"));
    EXPECT_EQ(layers.index(""), layers.index("Default"));
    EXPECT_EQ(layers.index("Nope"), layers.index("Default"));
    // Asking once more for the same unknown name checks that the message below is logged once per
    // name and not once per lookup.
    layers.index("Nope");
    EXPECT_EQ(t->log().count("sorting layer \"Nope\""), 1);
}

TEST(GlobalLight2DTest, TintIsColourTimesIntensityWithinRange) {
    TestEngine t;
    GlobalLight2D& light = t->createObject("Light").addComponent<GlobalLight2D>();
    light.color = {1, 0.5f, 0.2f, 1};
    light.setIntensity(0.25f);
    EXPECT_EQ(light.tint(), (Color{0.25f, 0.125f, 0.05f, 1}));
    light.setIntensity(4);
    // Each channel is capped at 1 on its own: 4 and 2 both become 1, while 0.2 * 4 = 0.8 stays, so
    // a strong light loses some of its hue. Alpha is 1 at both intensities.
    EXPECT_EQ(light.tint(), (Color{1, 1, 0.8f, 1}));
}

}  // namespace
