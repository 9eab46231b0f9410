// The shipped font, the text cache and the picture cache of the SDL backend.
#include <gtest/gtest.h>

#include <fstream>

#include "SdlFixture.hpp"
#include "engine/backend/sdl/SdlDisplay.hpp"
#include "engine/backend/sdl/PrescaledTextures.hpp"
#include "engine/backend/sdl/SdlSceneRenderer.hpp"

namespace {

using sdl_testing::SdlFixture;

// Decodes UTF-8 into code points (the test's own, independent of SDL_ttf's).
std::vector<Uint32> codePoints(const std::string& s) {
    std::vector<Uint32> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        Uint32 cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += std::size_t(n);
    }
    return out;
}

TEST(SdlFont, ShipsEveryPortugueseGlyphInBothFaces) {
    SdlFixture game;
    auto& texts = game.backend->renderer().texts();
    const std::string letters = "ãáâàçéêíóôõúüÃÁÂÀÇÉÊÍÓÔÕÚÜ ªº«»–—€";
    for (bool bold : {false, true}) {
        TTF_Font* font = texts.font(20, bold);
        ASSERT_NE(font, nullptr) << "bold " << bold;
        for (Uint32 cp : codePoints(letters)) EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << "U+" << std::hex << cp;
    }
}

TEST(SdlTextCache, KeepsWhatIsDrawnAndDropsWhatIsNot) {
    SdlFixture game;
    auto& texts = game.backend->renderer().texts();
    const auto* a = texts.get("Configurações", 24, false);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->width, 100);
    EXPECT_EQ(texts.get("Configurações", 24, false), a);  // the same texture, not a new one
    EXPECT_NE(texts.get("Configurações", 24, true), a);   // bold is another block
    EXPECT_NE(texts.get("Configurações", 30, false), a);  // and so is another size
    EXPECT_EQ(texts.size(), 3u);

    // "Ação" stays in use every frame; the rest is left alone for long enough to go.
    for (int i = 0; i < 400; ++i) {
        ASSERT_NE(texts.get("Ação", 24, false), nullptr);
        texts.endFrame();
    }
    EXPECT_EQ(texts.size(), 1u);

    EXPECT_EQ(texts.get("", 24, false), nullptr);
}

TEST(SdlTextCache, WrapsAtTheWidthAndAtLineBreaks) {
    SdlFixture game;
    auto& texts = game.backend->renderer().texts();
    int line = texts.lineHeight(20, false);
    const auto* one = texts.get("Começar um novo jogo agora", 20, false);
    const auto* wrapped = texts.get("Começar um novo jogo agora", 20, false, 120);
    const auto* broken = texts.get("Começar\nContinuar", 20, false);
    ASSERT_TRUE(one && wrapped && broken);
    EXPECT_LT(one->height, 2 * line);
    EXPECT_LE(wrapped->width, 120);
    EXPECT_GE(wrapped->height, 2 * line);
    EXPECT_GE(broken->height, 2 * line);
    // A word is never cut: one wider than the line stays whole on a line of its own.
    const auto* word = texts.get("VOVODEVORU", 20, true, 40);
    ASSERT_NE(word, nullptr);
    EXPECT_LT(word->height, 2 * line);
    EXPECT_GT(word->width, 40);
}

TEST(SdlPictureCache, ReadsOnceAndReportsMissingFilesOnce) {
    SdlFixture game;
    game.writePicture("crate", 16, 8, {200, 100, 50, 255});
    auto& pictures = game.backend->renderer().pictures();

    const auto* byName = pictures.get("crate");
    const auto* byPath = pictures.get("pictures/crate.png");
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(byName->width, 16);
    EXPECT_EQ(byName->height, 8);

    EXPECT_EQ(pictures.get("pictures/missing.png"), nullptr);
    EXPECT_EQ(pictures.get("pictures/missing.png"), nullptr);
    EXPECT_EQ(game->log().count("missing.png"), 1);

    EXPECT_EQ(pictures.get("../outside.png"), nullptr);
    EXPECT_TRUE(game->log().contains("not a path inside the content folder"));
}

}  // namespace

namespace {

TEST(SdlPrescaledTextures, CopiesWhatIsDrawnTwiceAndDropsWhatIsNotDrawn) {
    SdlFixture game;
    game.writePicture("tile", 8, 8, {10, 200, 10, 255});
    auto& pictures = game.backend->renderer().pictures();
    engine::PrescaledTextures copies(game.backend->display().renderer());
    SDL_Texture* tex = pictures.get("tile")->texture;
    SDL_Rect src{0, 0, 8, 8};
    SDL_Color white{255, 255, 255, 255};

    EXPECT_EQ(copies.get(tex, src, 32, 32, SDL_FLIP_NONE, 0, white), nullptr);  // seen once: not yet
    EXPECT_EQ(copies.get(tex, src, 32, 32, SDL_FLIP_NONE, 0, white), nullptr);  // nor twice in one frame
    copies.endFrame();
    const auto* big = copies.get(tex, src, 32, 32, SDL_FLIP_NONE, 0, white);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, 32);
    EXPECT_EQ(big->height, 32);
    // A turned copy holds the whole turned box.
    copies.get(tex, src, 32, 16, SDL_FLIP_NONE, 45, white);
    copies.endFrame();
    const auto* turned = copies.get(tex, src, 32, 16, SDL_FLIP_NONE, 45, white);
    ASSERT_NE(turned, nullptr);
    EXPECT_GE(turned->width, 33);
    EXPECT_GE(turned->height, 33);

    // Only the turned one stays in use; the other goes after a few seconds.
    for (int i = 0; i < 300; ++i) {
        copies.get(tex, src, 32, 16, SDL_FLIP_NONE, 45, white);
        copies.endFrame();
    }
    EXPECT_EQ(copies.size(), 1u);
}

}  // namespace

namespace {

TEST(SdlPrescaledTextures, ACopyFarLargerThanASpriteIsTiledAndOnlyWhatIsOnScreenIsKept) {
    SdlFixture game;
    game.writePicture("sky", 64, 32, {30, 60, 200, 255});
    engine::PrescaledTextures copies(game.backend->display().renderer());
    SDL_Texture* tex = game.backend->renderer().pictures().get("sky")->texture;
    SDL_Rect src{0, 0, 64, 32}, screen{0, 0, 320, 180};
    SDL_Color white{255, 255, 255, 255};
    // 4000 x 2000 pixels: no whole copy, but tiles.
    EXPECT_EQ(copies.get(tex, src, 4000, 2000, SDL_FLIP_NONE, 0, white), nullptr);
    EXPECT_FALSE(copies.drawTiled(tex, src, 4000, 2000, SDL_FLIP_NONE, white, -100, -50, screen, 255, SDL_BLENDMODE_NONE));
    copies.endFrame();
    ASSERT_TRUE(copies.drawTiled(tex, src, 4000, 2000, SDL_FLIP_NONE, white, -100, -50, screen, 255, SDL_BLENDMODE_NONE));
    EXPECT_EQ(copies.get(tex, src, 4000, 2000, SDL_FLIP_NONE, 0, white), nullptr);
    // The screen (320 x 180, from 100 and 50 into the copy) falls on 2 x 1 tiles of 256.
    EXPECT_EQ(copies.pixels(), std::size_t(2 * 256 * 256));

    // The view moves on: the new tiles are made, the old ones go once out of view for a while.
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(copies.drawTiled(tex, src, 4000, 2000, SDL_FLIP_NONE, white, -2000, -1000, screen, 255,
                                     SDL_BLENDMODE_NONE));
        copies.endFrame();
    }
    EXPECT_EQ(copies.size(), 1u);
    // 320 x 180 from (2000, 1000): columns 7 to 9 and rows 3 and 4 of the tiles, and no others.
    EXPECT_EQ(copies.pixels(), std::size_t(6 * 256 * 256));
}

TEST(SdlPictureCache, AScenesPicturesArePreparedAsItLoadsAndTheLastScenesLetGo) {
    SdlFixture game;
    game.writePicture("door", 8, 8, {200, 200, 10, 255});
    game.writePicture("badge", 8, 8, {10, 200, 200, 255});
    nlohmann::json hidden = {{"name", "Hidden"},
                             {"active", false},
                             {"components", {{{"type", "SpriteRenderer"}, {"picture", "pictures/door.png"}}}}};
    nlohmann::json canvas = {{"name", "Canvas"},
                             {"components", {{{"type", "Canvas"}}}},
                             {"children", {{{"name", "Badge"}, {"components", {{{"type", "Image"}, {"picture", "pictures/badge.png"}}}}}}}};
    game.load({{"objects", {hidden, canvas}}});
    // Before any frame: both read, the inactive object's too.
    EXPECT_EQ(game.backend->renderer().pictures().size(), 2u);
    game.frames(3);

    // The next scene keeps what it shows (a state of its animation too) and lets the rest go.
    std::ofstream(game.content.path() / "door.json")
        << R"({"states": [{"name": "Shut", "picture": "pictures/door.png"}]})";
    game.load({{"objects", {{{"name", "Door"},
                             {"components",
                              {{{"type", "SpriteRenderer"}}, {{"type", "Animator"}, {"controller", "door.json"}}}}}}}});
    EXPECT_EQ(game.backend->renderer().pictures().size(), 1u);
    EXPECT_EQ(game.backend->renderer().prescaled().size(), 0u);
    game.frames(2);
    EXPECT_EQ(game.backend->renderer().pictures().size(), 1u);
}

}  // namespace
