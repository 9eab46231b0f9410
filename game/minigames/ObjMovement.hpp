#pragma once
// A jigsaw piece: follows the pointer while the press that began on it is held, and rests once
// its place has taken it. Its animation shows "Holding" and "Solved".
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class Game;

class ObjMovement : public engine::Component {
public:
    engine::Ref<Game> game;
    /// The pointer's world position, refreshed every frame.
    engine::Vec2 mousePosition{};
    bool puzzleSolved = false;
    /// The piece is being held.
    bool currentSelectedObj = false;
    engine::Ref<engine::GameObject> outline;
    engine::Ref<engine::Animator> animator;
    /// Played when the piece snaps onto its place.
    engine::Ref<engine::AudioSource> solveSound;

    void awake() override;
    void start() override;
    void update() override;

    /// The piece's side of being put in place.
    void solvePuzzle();
    /// One frame of dragging.
    void initiateMovement();

    static void describe(engine::TypeBuilder<ObjMovement>& type);

private:
    void setDepth(float z);
};

}  // namespace game
