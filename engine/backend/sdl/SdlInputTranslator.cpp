/*
 * Sorts SDL events two ways: input for the game goes straight into the Input object, while matters
 * of the window or the app come back to the caller as an Action. Pointer events are turned into
 * screen points by the display before they are passed on. Mouse and finger share one pointer, so
 * two flags and the id of the held finger decide who owns it. Whoever presses first keeps it until
 * its own release, or until releaseAll clears the flags.
 */
#include "engine/backend/sdl/SdlInputTranslator.hpp"

#include "engine/backend/sdl/SdlDisplay.hpp"

namespace engine {

// Works from scancodes, which name a key's place on the board, so W, A, S and D stay in the same
// spots under another keyboard layout.
Key SdlInputTranslator::keyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return Key::Escape;  // the phone's back key is "back" too
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_C: return Key::C;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_F11: return Key::F11;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return Key::Alt;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_W: return Key::W;
        case SDL_SCANCODE_A: return Key::A;
        case SDL_SCANCODE_S: return Key::S;
        case SDL_SCANCODE_D: return Key::D;
        default: return Key::Other;
    }
}

SdlInputTranslator::Action SdlInputTranslator::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_QUIT: return Action::Quit;
        // A phone app going to the background: nothing on screen, no finger on it any more.
        case SDL_APP_WILLENTERBACKGROUND: releaseAll(input); return Action::Hidden;
        case SDL_APP_DIDENTERFOREGROUND: return Action::Shown;
        case SDL_WINDOWEVENT: return handleWindow(e.window, input);
        case SDL_KEYDOWN: return handleKey(e.key, true, input);
        case SDL_KEYUP: return handleKey(e.key, false, input);

        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // One press at a time: a click while a finger is down is dropped, and since mouseHeld_
            // stays false, its release is dropped as well.
            if (mouseHeld_ || fingerHeld_) break;
            mouseHeld_ = true;
            input.pointerPressed(display_.windowToScreen(float(e.button.x), float(e.button.y)), false);
            break;
        case SDL_MOUSEMOTION:
            // Unlike a finger's motion, the mouse's passes without a press, so hovering reaches
            // the input; a held finger silences it.
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerHeld_) break;
            input.pointerMoved(display_.windowToScreen(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after an accepted press, so a button that comes up after
            // releaseAll does not end the press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
            mouseHeld_ = false;
            input.pointerReleased(display_.windowToScreen(float(e.button.x), float(e.button.y)));
            break;

        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerHeld_ || mouseHeld_) break;
            fingerHeld_ = true;
            finger_ = e.tfinger.fingerId;
            input.pointerPressed(display_.normalizedToScreen(e.tfinger.x, e.tfinger.y), true);
            break;
        case SDL_FINGERMOTION:
            // A second finger never took the pointer: its id differs from finger_, so it can
            // neither move nor release it.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !fingerHeld_ || e.tfinger.fingerId != finger_) break;
            input.pointerMoved(display_.normalizedToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || !fingerHeld_ || e.tfinger.fingerId != finger_) break;
            fingerHeld_ = false;
            input.pointerReleased(display_.normalizedToScreen(e.tfinger.x, e.tfinger.y));
            break;
        default: break;
    }
    return Action::None;
}

SdlInputTranslator::Action SdlInputTranslator::handleKey(const SDL_KeyboardEvent& e, bool down, Input& input) {
    if (e.repeat) return Action::None;  // a held key is one press
    SDL_Scancode code = e.keysym.scancode;
    bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    // Only the press toggles; a key coming up goes on to keyReleased below, the Enter of Alt+Enter
    // included.
    if (down && (code == SDL_SCANCODE_F11 || (enter && (e.keysym.mod & KMOD_ALT)))) {
        // Alt+Enter belongs to the window; the game never sees that Enter.
        if (enter) return Action::ToggleFullscreen;
        input.keyPressed(Key::F11);
        return Action::ToggleFullscreen;
    }
    Key k = keyOf(code);
    if (down) input.keyPressed(k);
    else input.keyReleased(k);
    return Action::None;
}

SdlInputTranslator::Action SdlInputTranslator::handleWindow(const SDL_WindowEvent& e, Input& input) {
    switch (e.event) {
        // The key or button may come up while another window has the focus, and no event would
        // tell of it here, so presses end now instead of sticking.
        case SDL_WINDOWEVENT_FOCUS_LOST: releaseAll(input); return Action::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return Action::FocusGained;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: releaseAll(input); return Action::Hidden;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED: return Action::Shown;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: return Action::Resized;
        case SDL_WINDOWEVENT_CLOSE: return Action::Quit;
        default: return Action::None;
    }
}

void SdlInputTranslator::releaseAll(Input& input) {
    // finger_ keeps its old id, which does not matter: it is compared only while fingerHeld_ is
    // true.
    mouseHeld_ = fingerHeld_ = false;
    input.releaseAll();
}

}  // namespace engine
