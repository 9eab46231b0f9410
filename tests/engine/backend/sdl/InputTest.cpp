// SDL's events, pushed into the real queue, as the engine's input sees them.
#include <gtest/gtest.h>

#include "SdlFixture.hpp"
#include "engine/backend/sdl/SdlDisplay.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace {

using engine::Key;
using sdl_testing::SdlFixture;

SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(bool down, SDL_Scancode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

class SdlInput : public ::testing::Test {
protected:
    SdlFixture game{320, 180};
    engine::Input& input() { return game->input(); }
};

TEST_F(SdlInput, MouseLeftButtonIsThePrimaryPointerOncePerPress) {
    push(mouseButton(true, 80, 30));
    game.frames();
    EXPECT_TRUE(input().pointerDown());
    EXPECT_TRUE(input().pointerHeld());
    EXPECT_EQ(input().touchCount(), 0);
    // Window y runs down, the engine's up: 30 from the top is 150 from the bottom.
    EXPECT_EQ(input().pointerPosition(), (engine::Vec2{80, 150}));

    push(mouseMotion(100, 60));
    game.frames();
    EXPECT_FALSE(input().pointerDown());
    EXPECT_TRUE(input().pointerHeld());
    EXPECT_EQ(input().pointerPosition(), (engine::Vec2{100, 120}));

    push(mouseButton(false, 100, 60));
    game.frames();
    EXPECT_TRUE(input().pointerUp());
    EXPECT_FALSE(input().pointerHeld());
    game.frames();
    EXPECT_FALSE(input().pointerUp());

    // The right button is not the pointer.
    push(mouseButton(true, 10, 10, SDL_BUTTON_RIGHT));
    game.frames();
    EXPECT_FALSE(input().pointerDown());
}

TEST_F(SdlInput, FirstFingerIsThePrimaryPointerAndOthersAreIgnored) {
    push(finger(SDL_FINGERDOWN, 0.25f, 0.5f, 1));
    game.frames();
    EXPECT_TRUE(input().pointerDown());
    EXPECT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touchPhase(), engine::TouchPhase::Began);
    EXPECT_EQ(input().pointerPosition(), (engine::Vec2{80, 90}));

    // A second finger neither presses again nor moves nor lifts the pointer.
    push(finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2));
    push(finger(SDL_FINGERMOTION, 0.8f, 0.8f, 2));
    push(finger(SDL_FINGERUP, 0.8f, 0.8f, 2));
    game.frames();
    EXPECT_FALSE(input().pointerDown());
    EXPECT_FALSE(input().pointerUp());
    EXPECT_TRUE(input().pointerHeld());
    EXPECT_EQ(input().pointerPosition(), (engine::Vec2{80, 90}));

    push(finger(SDL_FINGERMOTION, 0.5f, 0.25f, 1));
    game.frames();
    EXPECT_EQ(input().touchPhase(), engine::TouchPhase::Moved);
    EXPECT_EQ(input().pointerPosition(), (engine::Vec2{160, 135}));

    push(finger(SDL_FINGERUP, 0.5f, 0.25f, 1));
    game.frames();
    EXPECT_TRUE(input().pointerUp());
    EXPECT_EQ(input().touchPhase(), engine::TouchPhase::Ended);
}

TEST_F(SdlInput, TouchAndItsSyntheticMouseCountOnce) {
    // SDL sends a mouse copy of a touch (and a touch copy of the mouse, when asked to); each
    // copy arriving on its own in a frame must change nothing.
    struct Case {
        const char* what;
        SDL_Event event;
    };
    const Case copies[] = {
        {"mouse press made from a touch", mouseButton(true, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        {"mouse motion made from a touch", mouseMotion(60, 60, SDL_TOUCH_MOUSEID)},
        {"touch made from the mouse", finger(SDL_FINGERDOWN, 0.5f, 0.5f, 1, SDL_MOUSE_TOUCHID)},
    };
    for (const Case& c : copies) {
        SCOPED_TRACE(c.what);
        engine::Vec2 before = input().pointerPosition();
        push(c.event);
        game.frames();
        EXPECT_FALSE(input().pointerDown());
        EXPECT_FALSE(input().pointerHeld());
        EXPECT_EQ(input().touchCount(), 0);
        EXPECT_EQ(input().pointerPosition(), before);
    }

    // A real tap, as SDL delivers it: mouse copy first, then the finger, all in one frame.
    push(mouseMotion(160, 90, SDL_TOUCH_MOUSEID));
    push(mouseButton(true, 160, 90, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    push(finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    game.frames();
    EXPECT_TRUE(input().pointerDown());
    EXPECT_EQ(input().touchCount(), 1);

    // The finger lifts in one frame; the mouse copy of the release arrives a frame late.
    push(finger(SDL_FINGERUP, 0.5f, 0.5f));
    game.frames();
    EXPECT_TRUE(input().pointerUp());
    push(mouseButton(false, 160, 90, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    game.frames();
    EXPECT_FALSE(input().pointerUp());
    EXPECT_FALSE(input().pointerDown());

    // A mouse click with its touch copy is a click, not a touch.
    push(mouseButton(true, 10, 10));
    push(finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1, SDL_MOUSE_TOUCHID));
    game.frames();
    EXPECT_TRUE(input().pointerDown());
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(SdlInput, KeysOfTheGame) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_C, Key::C},           {SDL_SCANCODE_RETURN, Key::Enter},   {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_W, Key::W},           {SDL_SCANCODE_Z, Key::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.code));
        push(key(true, c.code));
        game.frames();
        EXPECT_TRUE(input().keyDown(c.key));
        // Auto-repeat while held is not another press.
        push(key(true, c.code, KMOD_NONE, 1));
        game.frames();
        EXPECT_FALSE(input().keyDown(c.key));
        EXPECT_TRUE(input().keyHeld(c.key));
        push(key(false, c.code));
        game.frames();
        EXPECT_TRUE(input().keyUp(c.key));
        EXPECT_FALSE(input().keyHeld(c.key));
    }
}

TEST_F(SdlInput, AltEnterIsTheWindowsAndNotTheGames) {
    push(key(true, SDL_SCANCODE_LALT, KMOD_LALT));
    push(key(true, SDL_SCANCODE_RETURN, KMOD_LALT));
    game.frames();
    EXPECT_TRUE(input().keyHeld(Key::Alt));
    EXPECT_FALSE(input().keyDown(Key::Enter));
    EXPECT_FALSE(input().keyHeld(Key::Enter));
}

TEST_F(SdlInput, LosingFocusReleasesEverything) {
    push(mouseButton(true, 20, 20));
    push(key(true, SDL_SCANCODE_SPACE));
    game.frames();
    ASSERT_TRUE(input().pointerHeld());
    ASSERT_TRUE(input().keyHeld(Key::Space));

    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    game.frames();
    EXPECT_TRUE(input().pointerUp());
    EXPECT_TRUE(input().keyUp(Key::Space));
    EXPECT_FALSE(input().pointerHeld());
    EXPECT_FALSE(input().keyHeld(Key::Space));

    // The release that SDL sends when the button comes up later is not a second one, and the
    // next press is a press again.
    push(mouseButton(false, 20, 20));
    game.frames();
    EXPECT_FALSE(input().pointerUp());
    push(mouseButton(true, 20, 20));
    game.frames();
    EXPECT_TRUE(input().pointerDown());
}

// Counts what the game's per-frame work sees of the window's focus.
struct FocusWatcher : engine::Component {
    int lost = 0, gained = 0;
    void update() override {
        lost += engine().focusLost();
        gained += engine().focusGained();
    }
};
[[maybe_unused]] const bool focusWatcherType = engine::TypeRegistry::instance().add<FocusWatcher>("FocusWatcher");

TEST_F(SdlInput, TheWindowsFocusAndPlaceOnScreenReachTheEngine) {
    game.load({{"objects", {{{"name", "Watcher"}, {"components", {{{"type", "FocusWatcher"}}}}}}}});
    auto& seen = *game->find("Watcher")->getComponent<FocusWatcher>();
    struct Case {
        const char* what;
        Uint32 type;
        Uint8 window;
        bool focused, visible, lost, gained;
    };
    // In order: each case starts where the one before it left the window.
    const Case cases[] = {
        {"focus lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, false, true, true, false},
        {"focus back", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true, true, false, true},
        {"minimised", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, false, false, true, false},
        {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false, true, false, false},
        {"focus back again", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true, true, false, true},
        {"hidden", SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, false, false, true, false},
        {"shown", SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, false, true, false, false},
        {"app to the background", SDL_APP_WILLENTERBACKGROUND, 0, false, false, false, false},
        {"app back in front", SDL_APP_DIDENTERFOREGROUND, 0, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Event e = windowEvent(c.window);
        e.type = c.type;
        push(e);
        seen.lost = seen.gained = 0;
        game.frames(3);  // a change shows in one frame only
        EXPECT_EQ(game->windowFocused(), c.focused);
        EXPECT_EQ(game->windowVisible(), c.visible);
        EXPECT_EQ(seen.lost, c.lost ? 1 : 0);
        EXPECT_EQ(seen.gained, c.gained ? 1 : 0);
    }
}

TEST_F(SdlInput, CloseRequestQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    game.frames();
    EXPECT_TRUE(game->quitRequested());
}

TEST(SdlLetterbox, KeepsTheReferenceAspectCentred) {
    struct Case {
        int w, h;
        SDL_Rect expected;
    };
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},    // exact
        {1920, 1080, {0, 0, 1920, 1080}},  // same aspect, larger
        {1000, 1000, {0, 218, 1000, 563}}, // square: bars above and below
        {2000, 720, {360, 0, 1280, 720}},  // wide: bars left and right
        {1, 1, {0, 0, 1, 1}},              // never empty
    };
    for (const Case& c : cases) {
        SDL_Rect r = engine::SdlDisplay::letterbox(c.w, c.h, {1280, 720});
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

}  // namespace
