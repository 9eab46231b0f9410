#pragma once
// One piece's place on a jigsaw panel: the piece is scattered around `background` when the panel
// first shows, and snaps onto `placement` when the pointer is released close enough to it.
#include "engine/core/Component.hpp"

namespace game {

class Game;

class Puzzle : public engine::Component {
public:
    engine::Ref<Game> game;
    /// Centre of the scatter.
    engine::Ref<engine::GameObject> background;
    bool puzzleSolved = false;
    /// The piece, carrying an ObjMovement.
    engine::Ref<engine::GameObject> jigSaw;
    /// The piece's place; its sprite draws the piece's silhouette.
    engine::Ref<engine::GameObject> placement;
    /// How close to its place, in world units, a released piece snaps.
    float minDistance = 3;

    void awake() override;
    void start() override;
    void update() override;

    /// Makes the place's silhouette fully transparent.
    void HideSolution();
    /// Puts the piece on its place.
    void SolvePuzzle();
    /// The piece lies within `minDistance` of its place and the pointer was released this frame.
    bool placementTest() const;

    static void describe(engine::TypeBuilder<Puzzle>& type);

private:
    void scatter();
};

}  // namespace game
