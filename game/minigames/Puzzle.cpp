/*
 * Scatters a piece at start, then watches each frame for a release near its place. On a hit,
 * SolvePuzzle moves the piece and tells its ObjMovement to stop, and only then is the Game asked
 * to check its status. The piece's dragging is done by ObjMovement; the two meet only through the
 * piece's position and that one call.
 */
#include "game/minigames/Puzzle.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/Game.hpp"
#include "game/minigames/ObjMovement.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Puzzle)

void Puzzle::describe(engine::TypeBuilder<Puzzle>& type) {
    type.field("background", &Puzzle::background)
        .field("puzzleSolved", &Puzzle::puzzleSolved)
        .field("jigSaw", &Puzzle::jigSaw)
        .field("placement", &Puzzle::placement)
        .field("minDistance", &Puzzle::minDistance)
        .operation("HideSolution", &Puzzle::HideSolution)
        .operation("SolvePuzzle", &Puzzle::SolvePuzzle);
}

void Puzzle::awake() {
    if (!game) game = Game::find(engine());
}

void Puzzle::start() {
    puzzleSolved = false;
    scatter();
}

void Puzzle::scatter() {
    engine::GameObject* piece = jigSaw.get();
    if (!piece || !background) return;
    engine::Vec3 centre = background->transform().position();
    engine::Random& random = engine().random();
    do {
        // With the background at (10, 4), x falls between 7 and 13 and y between 1 and 7.
        float x = random.range(centre.x - 3, centre.x + 3);
        float y = random.range(centre.y - 3, centre.y + 3);
        piece->transform().setPosition({x, y, -2});
    } while (placementTest());
}

bool Puzzle::placementTest() const {
    engine::GameObject* piece = jigSaw.get();
    engine::GameObject* place = placement.get();
    if (!piece || !place) return false;
    engine::Vec3 d = place->transform().position() - piece->transform().position();
    // The length counts depth too. With minDistance 3, offsets of 2 in x and y give about 2.83 and
    // pass, but a further depth gap of 2 gives about 3.46 and fails.
    return d.length() <= minDistance && engine().input().pointerUp();
}

void Puzzle::update() {
    if (puzzleSolved || !placementTest()) return;
    SolvePuzzle();
    if (game) game->CheckGameStatus();
}

void Puzzle::HideSolution() {
    // Only the colour changes; the place's object stays active and its position still serves
    // placementTest.
    if (engine::GameObject* place = placement.get())
        if (auto* sprite = place->getComponent<engine::SpriteRenderer>()) sprite->color = {1, 1, 1, 0};
}

void Puzzle::SolvePuzzle() {
    puzzleSolved = true;
    engine::GameObject* piece = jigSaw.get();
    engine::GameObject* place = placement.get();
    if (!piece) return;
    // Without a place the piece stays where it is, yet still counts as solved.
    if (place) {
        engine::Vec3 at = place->transform().position();
        piece->transform().setPosition({at.x, at.y, 1});
    }
    if (auto* movement = piece->getComponent<ObjMovement>()) movement->solvePuzzle();
}

}  // namespace game
