/*
 * Switches the look of the escape run in two ways. A theme change goes through showThemes, which
 * sets the maps of all four themes and both theme backgrounds in one pass. A glitch shows
 * backgroundGlitch and sets the mode of the handler on it: glitch() runs one dissolve and hides
 * the background after a delay, while FinalGlitch and GlitchEndOfGame start the colour loop and
 * leave it shown.
 */
#include "game/finale/ForeverRunManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/finale/ForeverRunGlitchMaterialHandler.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ForeverRunManager)

namespace {
using Maps = std::vector<engine::Ref<engine::GameObject>>;

// Only the first two maps of a theme are switched; any further ones are the level's to keep.
void showFirstTwo(const Maps& maps, bool on) {
    // The size test lets a list with one map or none pass without harm; start only logs such a
    // list.
    for (std::size_t i = 0; i < maps.size() && i < 2; ++i)
        if (engine::GameObject* m = maps[i].get()) m->setActive(on);
}

void show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}
}  // namespace

void ForeverRunManager::describe(engine::TypeBuilder<ForeverRunManager>& type) {
    using M = ForeverRunManager;
    type.field("backgroundGlitch", &M::backgroundGlitch)
        .field("backgroundAnotherWorld", &M::backgroundAnotherWorld)
        .field("backgroundMadMax", &M::backgroundMadMax)
        .field("tilemapsBulkhead", &M::tilemapsBulkhead)
        .field("tilemapsMadMax", &M::tilemapsMadMax)
        .field("tilemapsAnotherWorld", &M::tilemapsAnotherWorld)
        .field("tilemapsAlien", &M::tilemapsAlien)
        .field("coroutineIsRunning", &M::coroutineIsRunning)
        .operation("changeTilemaps", &M::changeTilemaps)
        .operation("setBulkhead", &M::setBulkhead)
        .operation("setMadMax", &M::setMadMax)
        .operation("setAnotherWorld", &M::setAnotherWorld)
        .operation("setAlien", &M::setAlien)
        .operation("glitch", &M::glitch)
        .operation("FinalGlitch", &M::FinalGlitch);
}

void ForeverRunManager::start() {
    const std::string where = "ForeverRunManager on \"" + gameObject().path() + "\": ";
    struct List {
        const char* name;
        const Maps& maps;
    };
    for (const List& l : {List{"tilemapsBulkhead", tilemapsBulkhead}, List{"tilemapsMadMax", tilemapsMadMax},
                          List{"tilemapsAnotherWorld", tilemapsAnotherWorld}, List{"tilemapsAlien", tilemapsAlien}}) {
        if (l.maps.size() < 2)
            engine().log().error(where + l.name + " holds " + std::to_string(l.maps.size()) +
                                 " tile maps; a theme switches two");
    }
    // The null test must come first, since the second message reads the background's path.
    if (!backgroundGlitch) engine().log().error(where + "no backgroundGlitch");
    else if (!glitchHandler())
        engine().log().error(where + "\"" + backgroundGlitch->path() + "\" has no ForeverRunGlitchMaterialHandler");
}

ForeverRunGlitchMaterialHandler* ForeverRunManager::glitchHandler() const {
    engine::GameObject* g = backgroundGlitch.get();
    return g ? g->getComponent<ForeverRunGlitchMaterialHandler>() : nullptr;
}

// A tag that matches none of the four leaves the current theme as it is.
void ForeverRunManager::changeTilemaps(const std::string& tag) {
    if (tag == "Bulkhead") setBulkhead();
    else if (tag == "MadMax") setMadMax();
    else if (tag == "AnotherWorld") setAnotherWorld();
    else if (tag == "Alien") setAlien();
}

// Off states are written as well as on states, so the result does not depend on which theme was
// shown before. Bulkhead and Alien have no background here, so choosing either hides both.
void ForeverRunManager::showThemes(bool bulkhead, bool madMax, bool anotherWorld, bool alien) {
    showFirstTwo(tilemapsBulkhead, bulkhead);
    showFirstTwo(tilemapsMadMax, madMax);
    showFirstTwo(tilemapsAnotherWorld, anotherWorld);
    showFirstTwo(tilemapsAlien, alien);
    show(backgroundAnotherWorld, anotherWorld);
    show(backgroundMadMax, madMax);
}

void ForeverRunManager::setBulkhead() { showThemes(true, false, false, false); }
void ForeverRunManager::setMadMax() { showThemes(false, true, false, false); }
void ForeverRunManager::setAnotherWorld() { showThemes(false, false, true, false); }
void ForeverRunManager::setAlien() { showThemes(false, false, false, true); }

void ForeverRunManager::glitch() {
    // A second call during the wait is dropped. If it started another routine three seconds in,
    // the first one would still hide the background at five seconds, cutting the second glitch to
    // two.
    if (coroutineIsRunning) return;
    coroutineIsRunning = true;
    startRoutine(GlitchDelay(5));
}

engine::Routine ForeverRunManager::GlitchDelay(float time) {
    // Loop mode may still be on from an ending glitch, and the handler would then cycle the hue
    // instead of dissolving.
    if (ForeverRunGlitchMaterialHandler* h = glitchHandler()) h->setloop(false);
    show(backgroundGlitch, true);
    // An earlier dissolve leaves the fade at its end value, and from there the handler would not
    // advance it; the rewind makes each glitch start anew.
    if (ForeverRunGlitchMaterialHandler* h = glitchHandler()) h->resetStatus();
    co_await engine::seconds(time);
    show(backgroundGlitch, false);
    coroutineIsRunning = false;
}

void ForeverRunManager::FinalGlitch() {
    if (ForeverRunGlitchMaterialHandler* h = glitchHandler()) {
        h->resetStatus();
        h->setloop(true);
    }
    show(backgroundGlitch, true);
    // The Bulkhead and Alien maps are not touched and keep the state the last theme gave them.
    showFirstTwo(tilemapsAnotherWorld, false);
    showFirstTwo(tilemapsMadMax, false);
    show(backgroundAnotherWorld, false);
    show(backgroundMadMax, false);
}

engine::Routine ForeverRunManager::GlitchEndOfGame(float time) {
    if (ForeverRunGlitchMaterialHandler* h = glitchHandler()) {
        // The loop is prepared before the wait and the background shown after it. resetStatus does
        // not touch the loop flag, so a further reset during the wait would not undo the mode.
        h->resetStatus();
        h->setloop(true);
    }
    co_await engine::seconds(time);
    show(backgroundGlitch, true);
    showFirstTwo(tilemapsAnotherWorld, false);
}

}  // namespace game
