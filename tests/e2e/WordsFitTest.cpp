// The words fit their boxes: every dialogue sentence of the game, in both languages, wraps
// inside the dialogue box's sentence area, and every info line inside the bubble, on a phone
// held sideways (800 x 480) and on a 1280 x 720 screen, measured with the shipped font.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/backend/sdl/TextCache.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/ui/Text.hpp"
#include "game/dialogue/LanguageController.hpp"
#include "support/TestSupport.hpp"

namespace {

// Text is measured without a window: a software renderer on a small surface in memory is enough,
// since nothing is drawn to it here. The surface is declared before the renderer because the
// renderer's initialiser uses it, and the cache is made last, once the renderer and the log exist.
struct Measure {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    engine::Log log;
    std::unique_ptr<engine::TextCache> cache;
    Measure() {
        log.setEcho(false);
        cache = std::make_unique<engine::TextCache>(renderer, std::filesystem::path(GAME_CONTENT_DIR) / "fonts", log);
    }
    // The reverse of the order of creation: the cache was given the renderer, and the renderer
    // draws to the surface, so each goes before what it depends on.
    ~Measure() {
        cache.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// The text assets of one kind of place: dialogues (named after their dialogue) or info texts.
std::vector<std::pair<std::string, game::BilingualText>> assets(engine::Engine& e, bool dialogues) {
    std::vector<std::pair<std::string, game::BilingualText>> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(GAME_CONTENT_DIR) + "/texts")) {
        std::string relative = std::filesystem::relative(entry.path(), GAME_CONTENT_DIR).generic_string();
        game::BilingualText text;
        // The extension is tested first, so folders and other kinds of file are skipped without an
        // attempt to load them.
        if (entry.path().extension() != ".json" || !game::LanguageController::loadBilingualText(e, relative, text))
            continue;
        bool isInfo = entry.path().filename().string().rfind("info-", 0) == 0;
        // Dialogues are told by the name stored inside the asset, info texts by their file name.
        // The intro_novo_jogo texts are left out of the dialogues by their path.
        bool isDialogue = text.nameOfText.rfind("Diálogo", 0) == 0 && relative.find("intro_novo_jogo") == std::string::npos;
        if (dialogues ? isDialogue : isInfo) out.emplace_back(relative, std::move(text));
    }
    return out;
}

// One box to check: the template to build, the path of its Text once built, and which kind of
// asset goes into it.
struct Place {
    const char* templ;
    const char* text;
    bool dialogues;
};

TEST(WordsFit, EverySentenceAndInfoLineWrapsInsideItsBox) {
    Measure m;
    ASSERT_NE(m.renderer, nullptr) << SDL_GetError();
    // The longest sentence the box takes: 200 characters of wide letters.
    std::string longest;
    while (longest.size() < 200) longest += "MW ";
    // The loop adds three characters at a time and stops at 201, after 67 rounds; the cut to 200
    // drops the last space.
    longest.resize(200);
    for (engine::Vec2 screen : {engine::Vec2{800, 480}, engine::Vec2{1280, 720}}) {
        for (Place place : {Place{"DialogueBox", "DialogueBox/Sentence", true}, Place{"InfoBubble", "InfoBubble/Line", false}}) {
            SCOPED_TRACE(std::string(place.templ) + " at " + std::to_string(int(screen.x)) + " x " +
                         std::to_string(int(screen.y)));
            testing_support::TestEngine t(GAME_CONTENT_DIR, "pt");
            engine::HeadlessBackend backend(screen);
            // Set before the box is loaded, so that the box is laid out for this screen's size.
            t->setBackend(&backend);
            t.loadJson("Box", {{"objects", {{{"name", "Box"}, {"template", place.templ}}}}});
            auto* text = t->findAny(place.text)->getComponent<engine::Text>();
            ASSERT_NE(text, nullptr);
            engine::Rect r = text->screenRect();
            const float w = r.max.x - r.min.x, h = r.max.y - r.min.y;
            // The size in real pixels, to the nearest whole one: a font size of 28 at a scale of
            // 0.625 is 17.5, measured at 18.
            const int px = int(std::lround(text->fontSize * text->screenScale()));
            EXPECT_GE(px, 14) << "readable at phone size";
            auto fits = [&](const std::string& s) {
                // The wrap width is rounded down, so a box 300.7 pixels wide wraps at 300 and
                // never gets a pixel it lacks.
                const auto* block = m.cache->get(s, px, text->bold, int(std::floor(w)));
                // Inside a lambda this leaves only the lambda: the sentence fails, and the ones
                // after it are still measured.
                ASSERT_NE(block, nullptr) << s;
                EXPECT_LE(block->width, w) << s;
                EXPECT_LE(block->height, h) << s;
            };
            if (place.dialogues) fits(longest);
            int measured = 0;
            for (const auto& [file, asset] : assets(*t, place.dialogues))
                for (const auto* lines : {&asset.BR_texts, &asset.EN_texts})
                    for (const std::string& s : *lines) {
                        SCOPED_TRACE(file);
                        fits(s);
                        ++measured;
                    }
            // Without a minimum, a filter that matched no asset would pass with nothing measured.
            // The count starts again for each box and screen and takes in both languages.
            EXPECT_GT(measured, place.dialogues ? 100 : 40);
        }
    }
}

}  // namespace
