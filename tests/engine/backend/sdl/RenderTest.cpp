// The offscreen picture: what a player would see of small fixture scenes, checked pixel by pixel.
// The fixture screen is 320 x 180 with the default camera: 18 pixels per world unit, the world's
// origin at the centre (160, 90).
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "SdlFixture.hpp"
#include "engine/ui/Button.hpp"

namespace {

using nlohmann::json;
using sdl_testing::describe;
using sdl_testing::near;
using sdl_testing::bothWays;
using sdl_testing::SdlFixture;

// Builds small scenes as json, lets the game draw them and compares chosen pixels with the colours
// that the scene should give there. The helpers make a camera, boxes in the world and widgets on a
// canvas; a test puts them in one "objects" list, loads it, runs frames and only then reads the
// picture. Pictures drawn for a test are written to the fixture's content folder before the load
// that names them. World y runs up while picture rows run down, so one unit up is 18 rows less.
// Empty places must show this colour, the one camera() asks for.
const SDL_Color kBackground{16, 32, 48, 255};

// The background is given as fractions of 255, so 16 / 255.0 comes back as the 16 in kBackground.
// Change the two together, or the checks for empty places fail. At z = -10 the camera looks from
// the negative side, so a smaller z is nearer to it.
json camera() {
    return {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {0, 0, -10}},
            {"components", {{{"type", "Camera"}, {"backgroundColor", {16 / 255.0, 32 / 255.0, 48 / 255.0, 1}}}}}};
}

// Takes the renderer by value and adds its type, so callers give only the properties they care
// about and can reuse one json for several boxes. `more` holds further components, such as a
// Material, and must be an array: looping over a single json object would append its values
// instead of the component.
json box(const std::string& name, std::vector<float> position, json renderer, json more = json::array()) {
    renderer["type"] = "SpriteRenderer";
    // Made an array explicitly, so that a single renderer stays a list of one component and the
    // loop below can append to it.
    json components = json::array({renderer});
    for (auto& c : more) components.push_back(c);
    return {{"name", name}, {"position", position}, {"components", components}};
}

// A list, not a json: clang reads `{widget(...)}` as a copy of the one widget, GCC as a list of it.
json canvasWith(std::vector<json> children) {
    return {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}};
}

// The component is wrapped in a list, which lets a test push a Material onto "components"
// afterwards.
json widget(const std::string& name, json component) { return {{"name", name}, {"components", {component}}}; }

// The plain average of the three channels, rounded down, with alpha left out. The background gives
// (16 + 32 + 48) / 3 = 32 and white gives 255, but pure green only 85, so the thresholds in the
// tests suit white and grey things, not strong colours.
int brightness(SDL_Color c) { return (c.r + c.g + c.b) / 3; }

// Bright pixels in a box of the picture.
int brightPixels(SdlFixture& game, int x0, int y0, int x1, int y1) {
    // The right and bottom limits are not counted, so boxes that share a border do not count a
    // pixel twice. A pixel has to be above 160 to count, far from the background's 32, which
    // leaves out the faint edges of letters.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += brightness(game.pixel(x, y)) > 160;
    return n;
}

TEST(SdlPicture, SpritesShowTheirColourAtTheirPlace) {
    SdlFixture game;
    game.writePicture("green", 16, 16, {40, 220, 60, 255});
    // 40 units to the right is 720 pixels, so "Offscreen" would be centred at x = 880, well
    // outside the 320 columns. Colours are fractions here: 0.9 x 255 rounds to the 230 expected
    // below, and 0.1 x 255 to 26.
    game.load({{"objects",
                {camera(), box("Red", {0, 0}, {{"size", {2, 2}}, {"color", {0.9, 0.1, 0.1, 1}}}),
                 box("Green", {3, 1}, {{"picture", "pictures/green.png"}, {"pixelsPerUnit", 16}}),
                 box("Offscreen", {40, 0}, {{"size", {2, 2}}, {"color", {1, 1, 1, 1}}})}}});
    bothWays(game, [&] {
        EXPECT_TRUE(near(game.pixel(160, 90), {230, 26, 26, 255})) << describe(game.pixel(160, 90));
        // 2 units wide: 36 pixels, so the edge lies 18 pixels out.
        EXPECT_TRUE(near(game.pixel(160 + 16, 90), {230, 26, 26, 255}));
        EXPECT_TRUE(near(game.pixel(160 + 20, 90), kBackground)) << describe(game.pixel(180, 90));
        // The picture: 16 pixels at 16 per unit is one unit, centred on (3, 1).
        EXPECT_TRUE(near(game.pixel(160 + 54, 90 - 18), {40, 220, 60, 255})) << describe(game.pixel(214, 72));
        // The picture reaches 9 pixels from its centre at x = 214, so 12 pixels out is already
        // background. A picture drawn at its own 16 pixels per unit without the camera's scale, or
        // at twice its size, would show up in this pair of checks.
        EXPECT_TRUE(near(game.pixel(160 + 54 + 12, 90 - 18), kBackground));
        EXPECT_TRUE(near(game.pixel(5, 5), kBackground));
    });
}

TEST(SdlPicture, SortingOrderThenDepthDecideWhatIsInFront) {
    struct Case {
        const char* what;
        int redOrder, blueOrder;
        float redZ, blueZ;
        SDL_Color front;
    };
    // Red is listed before blue in every scene, so blue wins when nothing else decides. In the
    // first case red has to win by its sorting order although it comes first in the file. In the
    // depth case blue at z = -1 is 9 units from the camera and red at z = 1 is 11.
    const Case cases[] = {
        {"higher sorting order in front", 2, 1, 0, 0, {230, 26, 26, 255}},
        {"file order does not matter", 1, 2, 0, 0, {26, 26, 230, 255}},
        {"same order: the nearer one in front", 0, 0, 1, -1, {26, 26, 230, 255}},
        {"same order and depth: the later one in front", 0, 0, 0, 0, {26, 26, 230, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, so nothing drawn or loaded for the one before can decide what
        // is in front.
        SdlFixture game;
        game.load({{"objects",
                    {camera(),
                     box("Red", {0, 0, c.redZ}, {{"size", {2, 2}}, {"color", {0.9, 0.1, 0.1, 1}}, {"sortingOrder", c.redOrder}}),
                     box("Blue", {0.5f, 0, c.blueZ},
                         {{"size", {2, 2}}, {"color", {0.1, 0.1, 0.9, 1}}, {"sortingOrder", c.blueOrder}})}}});
        game.frames();
        // Red covers x = 142 to 178 and blue, half a unit further right, 151 to 187. Column 165
        // lies in both, so its colour tells which one is in front.
        EXPECT_TRUE(near(game.pixel(165, 90), c.front)) << describe(game.pixel(165, 90));
    }
}

TEST(SdlPicture, SortingLayersComeBeforeSortingOrder) {
    SdlFixture game;
    // Blue has everything else in its favour, a sorting order of 100 against none and the later
    // place in the list, so red can only show if the layer is compared first.
    game.load({{"objects",
                {camera(),
                 box("Front", {0, 0}, {{"size", {2, 2}}, {"color", {0.9, 0.1, 0.1, 1}}, {"sortingLayer", "Foreground"}}),
                 box("Back", {0, 0}, {{"size", {2, 2}}, {"color", {0.1, 0.1, 0.9, 1}}, {"sortingOrder", 100}})}}});
    game.frames();
    EXPECT_TRUE(near(game.pixel(160, 90), {230, 26, 26, 255})) << describe(game.pixel(160, 90));
}

TEST(SdlPicture, FadedSpriteIsMoreTransparent) {
    SdlFixture game;
    auto white = json{{"size", {2, 2}}, {"color", {1, 1, 1, 1}}};
    // The same white box three times, 54 pixels apart: without a material, partly faded and fully
    // faded.
    game.load({{"objects",
                {camera(), box("Plain", {-3, 0}, white),
                 box("Half", {0, 0}, white, {{{"type", "Material"}, {"floats", {{"_FadeAmount", 0.45}}}}}),
                 box("Gone", {3, 0}, white, {{{"type", "Material"}, {"floats", {{"_FadeAmount", 1}}}}})}}});
    bothWays(game, [&] {
        int plain = brightness(game.pixel(160 - 54, 90));
        int half = brightness(game.pixel(160, 90));
        EXPECT_GT(plain, 240);
        // Partly faded is checked as a range, not as an exact colour: at least 60 darker than the
        // plain box and at least 60 brighter than the background's 32. This leaves room for how
        // the fade is worked out, but fails if it does nothing or hides the box.
        EXPECT_LT(half, plain - 60);
        EXPECT_GT(half, brightness(kBackground) + 60);
        // The tolerance is only 2, because a fully faded sprite must leave no trace: even 2
        // percent of white would lift the red channel from 16 by almost 5.
        EXPECT_TRUE(near(game.pixel(160 + 54, 90), kBackground, 2)) << describe(game.pixel(214, 90));
    });
}

TEST(SdlPicture, AClearShapeShowsOnlyItsLabelUnlessItFadesOut) {
    SdlFixture game;
    // The fill has alpha 0 and the label alpha 1, so label and box can be told apart: the arrow
    // must not inherit the shape's transparency.
    auto sign = json{{"shape", "Rectangle"}, {"size", {4, 2}}, {"color", {0, 0, 0, 0}}, {"label", "→"},
                     {"labelColor", {1, 1, 1, 1}}};
    game.load({{"objects", {camera(), box("Sign", {-4, 0}, sign),
                            box("Faded", {4, 0}, sign, {{{"type", "Material"}, {"floats", {{"_FadeAmount", 1}}}}})}}});
    bothWays(game, [&] {
        // Each sign is 72 x 36 pixels around x = 160 -+ 72: the arrow, and no box behind it.
        EXPECT_GT(brightPixels(game, 88 - 36, 72, 88 + 36, 108), 6);
        // Two pixels inside the sign's top left corner, where a box would show but the arrow in
        // the middle does not reach.
        EXPECT_TRUE(near(game.pixel(88 - 34, 74), kBackground, 2)) << describe(game.pixel(54, 74));
        // The second sign differs only in its material, so a count of zero means that the fade
        // takes the label away as well.
        EXPECT_EQ(brightPixels(game, 232 - 36, 72, 232 + 36, 108), 0);
    });
}

TEST(SdlPicture, OutlineDrawsARimAroundThePicture) {
    SdlFixture game;
    // 18 pixels at 18 per unit give one unit, so each picture is 18 pixels wide on screen, centred
    // on x = 124 and x = 196. The dark grey keeps the bright rim distinct from the picture itself.
    game.writePicture("dark", 18, 18, {60, 60, 60, 255});
    json pic{{"picture", "pictures/dark.png"}, {"pixelsPerUnit", 18}};
    game.load({{"objects", {camera(), box("Plain", {-2, 0}, pic),
                            box("Outlined", {2, 0}, pic, {{{"type", "Material"}, {"floats", {{"_OutlineAlpha", 1}}}}})}}});
    bothWays(game, [&] {
        // Just outside the right edge of each picture (9 pixels from the centre).
        EXPECT_TRUE(near(game.pixel(160 - 36 + 10, 90), kBackground));
        // One pixel beyond the edge. The plain picture shows background at the same distance, so
        // the brightness here comes from the outline alone.
        EXPECT_GT(brightness(game.pixel(160 + 36 + 10, 90)), 200) << describe(game.pixel(206, 90));
        // The picture itself is unchanged inside.
        EXPECT_TRUE(near(game.pixel(160 + 36, 90), {60, 60, 60, 255}));
    });
}

TEST(SdlPicture, MirroredPictureFlipsAboutItsPivot) {
    SdlFixture game;
    {
        // Left half red, right half blue.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 36, 18, 32, SDL_PIXELFORMAT_RGBA32);
        // writePicture fills a picture with one colour, which looks the same when mirrored. This
        // one needs two different halves, so it is painted here and saved under the name that the
        // scene uses.
        SDL_Rect left{0, 0, 18, 18}, right{18, 0, 18, 18};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 220, 20, 20, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 20, 20, 220, 255));
        IMG_SavePNG(s, (game.content.path() / "pictures" / "halves.png").string().c_str());
        SDL_FreeSurface(s);
    }
    json pic{{"picture", "pictures/halves.png"}, {"pixelsPerUnit", 18}};
    json mirrored = box("Mirrored", {0, -2}, pic);
    // A negative x scale mirrors. The object's place stays the same, so the halves must swap sides
    // around x = 160 and not move away from it.
    mirrored["scale"] = {-1, 1};
    game.load({{"objects", {camera(), box("Plain", {0, 2}, pic), mirrored}}});
    bothWays(game, [&] {
        // The plain picture is 2 units up, at row 54, and the mirrored one 2 units down, at row
        // 126. Columns 151 and 169 are the middles of the two halves, well away from the seam.
        EXPECT_TRUE(near(game.pixel(160 - 9, 90 - 36), {220, 20, 20, 255}));
        EXPECT_TRUE(near(game.pixel(160 + 9, 90 - 36), {20, 20, 220, 255}));
        EXPECT_TRUE(near(game.pixel(160 - 9, 90 + 36), {20, 20, 220, 255}));
        EXPECT_TRUE(near(game.pixel(160 + 9, 90 + 36), {220, 20, 20, 255}));
    });
}

TEST(SdlPicture, TurnedSpritesTurnAboutTheirPivot) {
    SdlFixture game;
    game.writePicture("bar", 36, 9, {250, 250, 250, 255});
    // Bars 2 x 0.5 units whose pivot is their left end, turned a quarter counter-clockwise:
    // they stand upright above that end.
    json bar = box("Picture", {-3, -2}, {{"picture", "pictures/bar.png"}, {"pixelsPerUnit", 18}, {"pivot", {0, 0.5}}});
    // A positive angle turns counter-clockwise. The pivot sits at (-3, -2), which is pixel (106,
    // 126), and the 36 pixel bar must then reach from row 126 up to row 90.
    bar["rotation"] = 90;
    // The same bar as a plain coloured shape with no picture, so both kinds of sprite are held to
    // the same pivot rule.
    json shape = box("Shape", {3, -2}, {{"size", {2, 0.5}}, {"color", {1, 1, 1, 1}}, {"pivot", {0, 0.5}}});
    shape["rotation"] = 90;
    game.load({{"objects", {camera(), bar, shape}}});
    bothWays(game, [&] {
        for (int x : {160 - 54, 160 + 54}) {
            SCOPED_TRACE(x);
            // Turned about its middle instead, the bar would stand around x + 18, and this column
            // would show only background.
            EXPECT_GT(brightness(game.pixel(x, 90 + 36 - 18)), 200) << describe(game.pixel(x, 108));  // 1 unit up
            EXPECT_GT(brightness(game.pixel(x, 90 + 36 - 32)), 200);                                   // near the top
            EXPECT_TRUE(near(game.pixel(x + 18, 90 + 36 - 18), kBackground));  // nothing where it lay
            EXPECT_TRUE(near(game.pixel(x, 90 + 36 + 12), kBackground));       // nor below its pivot
        }
    });
}

TEST(SdlPicture, TheCameraDecidesWhatIsInTheMiddle) {
    SdlFixture game;
    json cam = camera();
    // With the camera left at the origin, the box would lie at x = 340, outside the picture. It is
    // in the middle only if the camera's place is subtracted from the object's.
    cam["position"] = {10, 5, -10};
    game.load({{"objects", {cam, box("There", {10, 5}, {{"size", {1, 1}}, {"color", {1, 1, 0, 1}}})}}});
    bothWays(game, [&] {
        EXPECT_TRUE(near(game.pixel(160, 90), {255, 255, 0, 255})) << describe(game.pixel(160, 90));
    });
}

TEST(SdlPicture, UiIsDrawnOverTheWorldAndTheLightDarkensOnlyTheWorld) {
    SdlFixture game;
    // The white box covers x = 88 to 232 and the image on top of it 128 to 192. Column 160
    // therefore tests the UI and column 210 the lit world. The image must keep its full 0.2 x 255
    // = 51 and 0.8 x 255 = 204, while white at half intensity falls to 128.
    game.load({{"objects",
                {camera(), {{"name", "Light"}, {"components", {{{"type", "GlobalLight2D"}, {"intensity", 0.5}}}}},
                 box("White", {0, 0}, {{"size", {8, 4}}, {"color", {1, 1, 1, 1}}}),
                 canvasWith({widget("Cover", {{"type", "Image"}, {"sizeDelta", {64, 36}}, {"color", {0.2, 0.8, 0.2, 1}}})})}}});
    bothWays(game, [&] {
        // The canvas is laid out in reference pixels of 320 x 180: the image covers the centre.
        EXPECT_TRUE(near(game.pixel(160, 90), {51, 204, 51, 255})) << describe(game.pixel(160, 90));
        // The world around it, lit at half.
        EXPECT_TRUE(near(game.pixel(160 + 50, 90), {128, 128, 128, 255})) << describe(game.pixel(210, 90));
    });
}

TEST(SdlPicture, OverlaysCoverTheWorldAndWhenAskedTheUi) {
    // The scene is the same both times except for the flag. The world's box at x = 88 must be
    // black in both runs; only the red badge in the middle depends on aboveUi.
    for (bool aboveUi : {false, true}) {
        SCOPED_TRACE(aboveUi ? "above the UI" : "below the UI");
        SdlFixture game;
        game.load({{"objects",
                    {camera(), box("White", {-4, 0}, {{"size", {2, 2}}, {"color", {1, 1, 1, 1}}}),
                     {{"name", "Fade"},
                      {"components", {{{"type", "ScreenOverlay"}, {"color", {0, 0, 0, 1}}, {"aboveUi", aboveUi}}}}},
                     canvasWith({widget("Badge", {{"type", "Image"}, {"sizeDelta", {40, 40}}, {"color", {1, 0, 0, 1}}})})}}});
        game.frames();
        EXPECT_TRUE(near(game.pixel(160 - 72, 90), {0, 0, 0, 255}));
        EXPECT_TRUE(near(game.pixel(160, 90), aboveUi ? SDL_Color{0, 0, 0, 255} : SDL_Color{255, 0, 0, 255}));
    }
}

TEST(SdlPicture, AMaterialFadesAUiImageToo) {
    SdlFixture game;
    json faded = widget("Faded", {{"type", "Image"}, {"anchoredPosition", {-60, 0}}, {"sizeDelta", {40, 40}},
                                  {"color", {1, 1, 1, 1}}});
    faded["components"].push_back({{"type", "Material"}, {"floats", {{"_FadeAmount", 1}}}});
    game.load({{"objects", {camera(), canvasWith({faded, widget("Plain", {{"type", "Image"},
                                                                           {"anchoredPosition", {60, 0}},
                                                                           {"sizeDelta", {40, 40}},
                                                                           {"color", {1, 1, 1, 1}}})})}}});
    game.frames();
    // The images are centred 60 pixels either side of x = 160. The plain one shows that the canvas
    // is drawn at all, so background here means faded and not missing.
    EXPECT_TRUE(near(game.pixel(100, 90), kBackground)) << describe(game.pixel(100, 90));
    EXPECT_TRUE(near(game.pixel(220, 90), {255, 255, 255, 255})) << describe(game.pixel(220, 90));
}

TEST(SdlPicture, AMaterialTurnsTheHueOfAUiImage) {
    // White turned by 120 degrees: a green tint, as a sprite would show it.
    SdlFixture game;
    json turned = widget("Turned", {{"type", "Image"}, {"sizeDelta", {40, 40}}, {"color", {1, 1, 1, 1}}});
    turned["components"].push_back({{"type", "Material"}, {"floats", {{"_HsvShift", 120}}}});
    game.load({{"objects", {camera(), canvasWith({turned})}}});
    game.frames();
    SDL_Color c = game.pixel(160, 90);
    // Limits instead of an exact colour: green has to lead red and blue by more than 50. Untouched
    // white would pass the first check but fail the other two.
    EXPECT_GT(c.g, 200) << describe(c);
    EXPECT_LT(c.r, 150) << describe(c);
    EXPECT_LT(c.b, 150) << describe(c);
}

TEST(SdlPicture, TextIsDrawnWhereItsAlignmentPutsIt) {
    struct Case {
        const char* align;
        bool left, right;
    };
    const Case cases[] = {{"Left", true, false}, {"Right", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        SdlFixture game;
        // Anchors from 0 to 1 with no extra size stretch the label over the whole canvas, so only
        // the alignment decides where the letters land. The text has accented letters, which take
        // more than one byte each in UTF-8.
        game.load({{"objects",
                    {camera(), canvasWith({widget("Label", {{"type", "Text"},
                                                            {"anchorMin", {0, 0}},
                                                            {"anchorMax", {1, 1}},
                                                            {"sizeDelta", {0, 0}},
                                                            {"text", "Ação"},
                                                            {"fontSize", 30},
                                                            {"color", {1, 1, 1, 1}},
                                                            {"horizontalAlign", c.align},
                                                            {"verticalAlign", "Middle"}})})}}});
        game.frames();
        int left = brightPixels(game, 0, 60, 120, 120), right = brightPixels(game, 200, 60, 320, 120);
        // Both sides are checked in each case: the text must be where it belongs and absent from
        // the other side. The columns from 120 to 199 are not counted.
        EXPECT_EQ(left > 30, c.left) << left;
        EXPECT_EQ(right > 30, c.right) << right;
        EXPECT_EQ(brightPixels(game, 0, 0, 320, 50), 0);  // nothing above the middle band
    }
}

TEST(SdlPicture, ButtonShowsItsSelectedLookAndSliderItsValue) {
    SdlFixture game;
    // The button is centred on x = 80 and the slider on x = 220. A quarter of the slider's 100
    // pixels ends at x = 195, so the checks at 180 and 240 lie clearly on either side of it, also
    // clear of the 4 pixel handle.
    game.load({{"objects",
                {camera(), canvasWith({widget("Start", {{"type", "Button"},
                                                        {"anchoredPosition", {-80, 0}},
                                                        {"sizeDelta", {60, 30}},
                                                        {"normalColor", {0, 0, 1, 1}},
                                                        {"selectedColor", {1, 1, 0, 1}}}),
                                       widget("Volume", {{"type", "Slider"},
                                                         {"anchoredPosition", {60, 0}},
                                                         {"sizeDelta", {100, 20}},
                                                         {"value", 0.25},
                                                         {"handleSize", 4},
                                                         {"backgroundColor", {0.3, 0.3, 0.3, 1}},
                                                         {"fillColor", {0, 1, 0, 1}}})})}}});
    game.frames();
    EXPECT_TRUE(near(game.pixel(80, 90), {0, 0, 255, 255})) << describe(game.pixel(80, 90));
    // The slider runs from x = 170 to 270; a quarter of it is filled.
    EXPECT_TRUE(near(game.pixel(180, 90), {0, 255, 0, 255})) << describe(game.pixel(180, 90));
    EXPECT_TRUE(near(game.pixel(240, 90), {77, 77, 77, 255})) << describe(game.pixel(240, 90));

    game->find("Canvas/Start")->getComponent<engine::Button>()->select();
    // Selecting changes the button's state; the picture read by pixel() shows it only once another
    // frame has been drawn.
    game.frames();
    EXPECT_TRUE(near(game.pixel(80, 90), {255, 255, 0, 255})) << describe(game.pixel(80, 90));
}

TEST(SdlPicture, ParticlesAppearAroundTheirEmitter) {
    SdlFixture game;
    // Set up so that chance matters little: one burst with no steady flow, no speed, a lifetime
    // far longer than the three frames, and the same white at start and end. The particles stay
    // near the emitter, so 30 pixels to the right must be empty.
    game.load({{"objects",
                {camera(),
                 {{"name", "Sparks"},
                  {"position", {0, 0}},
                  {"components",
                   {{{"type", "ParticleSystem"}, {"rateOverTime", 0}, {"burstCount", 30}, {"speedMin", 0},
                     {"speedMax", 0}, {"startSize", 1}, {"startColor", {1, 1, 1, 1}}, {"endColor", {1, 1, 1, 1}},
                     {"startLifetime", 5}}}}}}}});
    game.frames(3);
    EXPECT_GT(brightness(game.pixel(160, 90)), 200) << describe(game.pixel(160, 90));
    EXPECT_TRUE(near(game.pixel(160 + 30, 90), kBackground));
}

}  // namespace

namespace {

// A backdrop drawn several screens wide: cut to the screen on its first frame, from tiles after.
TEST(SdlPicture, APictureFarLargerThanTheScreenShowsTheRightPartOfItEitherWay) {
    SdlFixture game;
    {
        // Four quadrants: red, green above blue, yellow.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        const SDL_Color colours[4] = {{220, 20, 20, 255}, {20, 220, 20, 255}, {20, 20, 220, 255}, {220, 220, 20, 255}};
        for (int q = 0; q < 4; ++q) {
            // q % 2 picks the column and q / 2 the row, so the colours go in reading order: 0 is
            // top left, 1 top right, 2 bottom left and 3 bottom right.
            SDL_Rect r{(q % 2) * 32, (q / 2) * 32, 32, 32};
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, colours[q].r, colours[q].g, colours[q].b, 255));
        }
        IMG_SavePNG(s, (game.content.path() / "pictures" / "quarters.png").string().c_str());
        SDL_FreeSurface(s);
    }
    // 64 pixels at 1 per unit: 64 units, 1152 pixels on screen, with its centre 10 units right
    // of the screen's: the screen sees the left half, around the line between the quadrants.
    json big = box("Backdrop", {10, 2}, {{"picture", "pictures/quarters.png"}, {"pixelsPerUnit", 1}});
    json mirrored = box("Mirrored", {10, 2}, {{"picture", "pictures/quarters.png"}, {"pixelsPerUnit", 1}});
    mirrored["scale"] = {-1, 1};
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "as it is");
        SdlFixture& g = game;
        // One game shows both scenes in turn, with only one of the two backdrops in each load.
        // Both have the same place and the same picture, so the expected colours differ by the
        // mirroring alone.
        g.load({{"objects", {camera(), mirror ? mirrored : big}}});
        bothWays(g, [&] {
            // The picture's middle line (y = 2 units) is 36 pixels above the screen's centre.
            SDL_Color above = g.pixel(160, 40), below = g.pixel(160, 140);
            // x = 0 is 10 units left of the picture's centre: in its left half, red over blue;
            // mirrored, that half shows the right one's green over yellow.
            EXPECT_TRUE(near(above, mirror ? SDL_Color{20, 220, 20, 255} : SDL_Color{220, 20, 20, 255})) << describe(above);
            // The picture's centre is at pixel (340, 54), so all 320 columns lie in one half of
            // it, and rows 40 and 140 fall on either side of its middle line. Mirroring swaps left
            // and right but never top and bottom.
            EXPECT_TRUE(near(below, mirror ? SDL_Color{220, 220, 20, 255} : SDL_Color{20, 20, 220, 255})) << describe(below);
        });
    }
}

}  // namespace
