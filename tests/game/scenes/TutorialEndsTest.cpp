// The Tutorial's two ends as shipped: each end wall is on screen when the camera reaches it, and
// no tap near it, on it or beyond it walks the player into its picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/camera/Camera.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/tilemap/TilemapCollider.hpp"
#include "game/core/Game.hpp"
#include "game/player/PlayerController.hpp"
#include "support/TestSupport.hpp"

namespace {

using engine::InputEvent;
using engine::Rect;
using engine::Vec2;

struct Tutorial {
    testing_support::TestEngine t{GAME_CONTENT_DIR, "pt"};

    Tutorial() {
        EXPECT_TRUE(t->loadSceneNow("Tutorial"));
        t.seconds(1);
    }
    engine::GameObject& player() { return *t->find("Player"); }
    float playerX() { return player().transform().position().x; }
    engine::Camera& camera() { return *engine::Camera::main(*t); }

    /// The wall columns standing on the floor, in world units, left to right.
    std::vector<Rect> walls() {
        engine::GameObject& o = *t->find("Level/Walls");
        std::vector<Rect> out;
        for (const auto& b : o.getComponent<engine::TilemapCollider>()->boxes()) {
            Vec2 a = o.transform().localToWorld({b.center.x - b.size.x / 2, b.center.y - b.size.y / 2, 0}).xy();
            Vec2 c = o.transform().localToWorld({b.center.x + b.size.x / 2, b.center.y + b.size.y / 2, 0}).xy();
            Rect r{{std::min(a.x, c.x), std::min(a.y, c.y)}, {std::max(a.x, c.x), std::max(a.y, c.y)}};
            if (r.size().y > r.size().x) out.push_back(r);
        }
        std::sort(out.begin(), out.end(), [](const Rect& a, const Rect& b) { return a.min.x < b.min.x; });
        return out;
    }

    void tapAt(Vec2 world) {
        Vec2 px = camera().worldToScreen({world.x, world.y, 0});
        t->input().queue({InputEvent::Kind::PointerDown, px});
        t.frames(1);
        t->input().queue({InputEvent::Kind::PointerUp, px});
        t.frames(1);
    }
    /// Lets the player walk until it stands still (a walk across the screen takes under 6 s). A
    /// tap that lands on the player hides it, where it stands.
    void walk() {
        using State = game::PlayerController::PlayerState;
        auto* p = player().getComponent<game::PlayerController>();
        for (int i = 0; i < 6 * 60; ++i) {
            t.frames(1);
            if (p->playerState == State::IDLE || p->playerState == State::HIDING) return;
        }
        ADD_FAILURE() << "the player is still walking at x " << playerX();
    }
};

TEST(TutorialEnds, EachEndWallIsOnScreenThereAndNoTapWalksThePlayerIntoIt) {
    struct End {
        const char* name;
        bool left;
    };
    for (End end : {End{"left end", true}, End{"right end", false}}) {
        SCOPED_TRACE(end.name);
        Tutorial level;
        std::vector<Rect> walls = level.walls();
        ASSERT_GE(walls.size(), 3u);  // both ends and the wall between the stretches
        const Rect wall = end.left ? walls.front() : walls.back();
        const float inner = end.left ? wall.max.x : wall.min.x, outward = end.left ? -1.0f : 1.0f;
        const float y = level.player().transform().position().y;

        // Up to a few units before the wall, by walking, or for the far end by being put there.
        if (!end.left) {
            level.player().transform().setPosition(Vec2{inner - 8, y});
            game::Game::find(*level.t)->resetPlayerPosition();
            level.t.seconds(8);  // the camera comes over
        }
        level.tapAt({inner - 3 * outward, y});
        level.walk();
        level.t.seconds(2);  // and catches up

        engine::Rect view = level.camera().viewRect();
        float shown = end.left ? wall.max.x - view.min.x : view.max.x - wall.min.x;
        EXPECT_GE(shown, 0.5f) << "of the wall at x " << wall.min.x << " to " << wall.max.x << " is on screen";

        // Taps sweeping from in front of the wall, over it, to the screen's edge beyond it.
        for (float d = -2.5f; d <= 1.0f; d += 0.25f) {
            float x = inner + d * outward;
            level.tapAt({x, y});
            level.walk();
            engine::Bounds picture = level.player().getComponent<engine::SpriteRenderer>()->bounds();
            bool clear = end.left ? picture.min.x >= wall.max.x : picture.max.x <= wall.min.x;
            EXPECT_TRUE(clear) << "after a tap at x " << x << " the player's picture spans " << picture.min.x
                               << " to " << picture.max.x;
        }
    }
}

}  // namespace
