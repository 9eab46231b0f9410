/*
 * Each frame this places the info-text bubble over whichever player the scene has. On start the
 * scene's name decides between the room's walker and the virtual-world player, and the bubble's
 * widget is cached. From then on update passes the player's world position through bubbleAnchor
 * and the main camera to get a viewport point, which becomes the widget's anchor. The list of info
 * texts plays no part in the placing; it serves only the question whether one is open and the
 * reset of running ones.
 */
#include "game/dialogue/InfoTextManager.hpp"

#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Widget.hpp"
#include "game/core/Game.hpp"
#include "game/core/NamedAccess.hpp"
#include "game/dialogue/InfoTextHandler.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(InfoTextManager)

void InfoTextManager::describe(engine::TypeBuilder<InfoTextManager>& type) {
    using M = InfoTextManager;
    type.field("TextUI", &M::TextUI)
        .field("list_Of_InfoTexts", &M::list_Of_InfoTexts)
        .field("canShowText", &M::canShowText)
        .field("isInRealWorld", &M::isInRealWorld)
        .field("TextActive", &M::TextActive)
        .field("TempPosition", &M::TempPosition)
        .field("ViewPortPoint", &M::ViewPortPoint)
        .readable("isAnyTextActive", &M::isAnyTextActive)
        .operation("resetActiveTexts", &M::resetActiveTexts);
}

void InfoTextManager::awake() {
    if (!game) game = Game::find(engine());
    if (Game* g = game.get()) g->textManager = this;
}

// The scene is compared once, so isInRealWorld holds for this component's whole stay in it.
// Without TextUI bubble_ stays empty and update places nothing.
void InfoTextManager::start() {
    isInRealWorld = engine().activeSceneName() == scenes::kRoom;
    if (TextUI) bubble_ = TextUI->getComponent<engine::Widget>();
}

bool InfoTextManager::isAnyTextActive() const {
    for (auto& ref : list_Of_InfoTexts)
        if (const InfoTextHandler* h = ref.get(); h && h->textHasStarted) return true;
    return false;
}

// A handler on an inactive object is passed over and keeps its state, even if its
// coroutineisRunning is set.
void InfoTextManager::resetActiveTexts() {
    for (auto& ref : list_Of_InfoTexts)
        if (InfoTextHandler* h = ref.get(); h && h->gameObject().activeInHierarchy() && h->coroutineisRunning)
            h->resetStatusOfInfoText();
}

// This only hides: the end of a dialogue does not bring the bubble back from here.
void InfoTextManager::verifyConditionsToShowText() {
    if (game && game->isDialogueExecuting() && TextUI) TextUI->setActive(false);
}

// In the room x = -5 gives -2.75 and x = 5 gives 2.75, while x = 0 stays 0, each 3.75 up;
// elsewhere the point is simply 2 above the player.
engine::Vec2 InfoTextManager::bubbleAnchor(engine::Vec2 p, bool inRoom) {
    if (!inRoom) return {p.x, p.y + 2};
    // Near the room's walls the bubble leans inwards so that it stays on screen.
    if (p.x <= -4.59f) return {p.x + 2.25f, p.y + 3.75f};
    if (p.x >= 4.58f) return {p.x - 2.25f, p.y + 3.75f};
    return {p.x, p.y + 3.75f};
}

bool InfoTextManager::walkerPresent() {
    // The walker found last answers while it stays active; the scene is searched again only
    // once it is gone or inactive.
    if (engine::Component* w = walker_.get();
        w && !w->isRemoved() && !w->gameObject().isRemoved() && w->gameObject().activeInHierarchy())
        return true;
    walker_ = named::first(engine(), "PlayerMovement");
    return walker_.get() != nullptr;
}

// Needs a non-null game, which update tests earlier in the same condition. On false, out is left
// untouched, so TempPosition keeps the last known place.
bool InfoTextManager::playerPosition(engine::Vec2& out) {
    if (isInRealWorld) {
        if (!walkerPresent()) return false;
        out = game->RealWorldplayerPosition();
        return true;
    }
    PlayerController* p = game->player.get();
    if (!p) return false;
    out = p->transform().position().xy();
    return true;
}

void InfoTextManager::update() {
    verifyConditionsToShowText();
    engine::Widget* bubble = bubble_.get();
    engine::Camera* camera = engine::Camera::main(engine());
    if (!game || !bubble || !camera || !playerPosition(TempPosition)) return;
    engine::Vec2 anchor = bubbleAnchor(TempPosition, isInRealWorld);
    ViewPortPoint = camera->worldToViewport({anchor.x, anchor.y, 0}).xy();
    bubble->setAnchor(ViewPortPoint);
}

}  // namespace game
