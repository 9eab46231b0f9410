#pragma once
// The look of the escape run, on the scene object "ForeverRunManager": four themes of tile maps,
// two of them with a backdrop, switched by zones along the track; and the glitch background,
// flashed by other zones and left on at the end of the run.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace game {

class ForeverRunGlitchMaterialHandler;

class ForeverRunManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> backgroundGlitch;
    engine::Ref<engine::GameObject> backgroundAnotherWorld;
    engine::Ref<engine::GameObject> backgroundMadMax;
    /// One list per theme; the first two maps of each are the ones switched.
    std::vector<engine::Ref<engine::GameObject>> tilemapsBulkhead;
    std::vector<engine::Ref<engine::GameObject>> tilemapsMadMax;
    std::vector<engine::Ref<engine::GameObject>> tilemapsAnotherWorld;
    std::vector<engine::Ref<engine::GameObject>> tilemapsAlien;
    /// The timed glitch is showing.
    bool coroutineIsRunning = false;

    void start() override;

    /// A theme by its zone's tag: "Bulkhead", "MadMax", "AnotherWorld" or "Alien".
    void changeTilemaps(const std::string& tag);
    void setBulkhead();
    void setMadMax();
    void setAnotherWorld();
    void setAlien();
    /// The glitch background for five seconds; a call while it shows changes nothing.
    void glitch();
    /// The glitch background for good, cycling its colours, over a world stripped to two themes.
    void FinalGlitch();
    engine::Routine GlitchDelay(float time);
    /// The last glitch of the game; the ending starts it on its own component.
    engine::Routine GlitchEndOfGame(float time);

    ForeverRunGlitchMaterialHandler* glitchHandler() const;

    static void describe(engine::TypeBuilder<ForeverRunManager>& type);

private:
    void showThemes(bool bulkhead, bool madMax, bool anotherWorld, bool alien);
};

}  // namespace game
