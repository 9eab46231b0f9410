#pragma once
// Scenes of the words fixture (tests/fixtures/words) on the shipped templates of the hub, the
// dialogue box and the info bubble, with taps as a player makes them.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/ContentLibrary.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/dialogue/DialogueTrigger.hpp"
#include "support/TestSupport.hpp"

namespace words {

inline nlohmann::json shippedTemplate(const std::string& name) {
    std::ifstream in(std::string(GAME_CONTENT_DIR) + "/templates/" + name + ".json");
    return nlohmann::json::parse(in);
}

struct Words : ::testing::Test {
    std::unique_ptr<testing_support::TestEngine> t;

    void SetUp() override { start("pt"); }

    /// A fresh run of the game (a new engine on the same data folder keeps the save).
    void start(const std::string& language, std::filesystem::path dataDir = {}) {
        t = std::make_unique<testing_support::TestEngine>(testing_support::fixture("words"), language, dataDir);
        for (const char* name : {"Game", "DialogueBox", "InfoBubble"})
            (*t)->content().addTemplate(name, shippedTemplate(name));
    }
    engine::Engine& e() { return **t; }
    void load(const std::string& scene) {
        ASSERT_TRUE(e().loadSceneNow(scene)) << (e().log().lines().empty() ? "" : e().log().lines().back().text);
        t->frames(1);
    }
    game::Game& hub() { return *game::Game::find(e()); }
    game::DialogueManager& dm() { return *e().findAny("DialogueManager")->getComponent<game::DialogueManager>(); }
    game::DialogueTrigger& trigger(const std::string& name) {
        return *e().findAny("Dialogues/" + name)->getComponent<game::DialogueTrigger>();
    }
    std::string textOf(const std::string& path) {
        auto* o = e().findAny(path);
        auto* text = o ? o->getComponentInChildren<engine::Text>() : nullptr;
        return text ? text->text() : "<no text at " + path + ">";
    }
    bool shown(const std::string& path) {
        auto* o = e().findAny(path);
        return o && o->activeInHierarchy();
    }
    std::string sentence() { return textOf("DialogueBox/Sentence"); }
    std::string speaker() { return textOf("DialogueBox/SpeakerName"); }

    /// A tap (down, then up in the next frame) at a screen point, origin bottom left.
    void tapAt(engine::Vec2 p) {
        e().input().queue({engine::InputEvent::Kind::PointerDown, p});
        t->frames(1);
        e().input().queue({engine::InputEvent::Kind::PointerUp, p});
        t->frames(1);
    }
    void tapOn(const std::string& path) {
        engine::GameObject* o = e().findAny(path);
        ASSERT_NE(o, nullptr) << path;
        engine::Vec2 p;
        ASSERT_TRUE(e().screenPointOf(*o, p)) << path << " is not on screen";
        tapAt(p);
    }
};

}  // namespace words
