/*
 * Shows an info text in a bubble in one of two ways. By click, startShowTextWithClick only raises
 * textHasStarted; repeated calls to checkClickToText then show the current line and start nextText
 * on later taps, until the last line is passed. By time, showInfoText walks through the lines as
 * one routine, with coroutineisRunning as its mark. Both ways share the lines and the bubble, and
 * neither starts during a dialogue.
 */
#include "game/dialogue/InfoTextHandler.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Game.hpp"
#include "game/core/NamedAccess.hpp"
#include "game/dialogue/InfoTextManager.hpp"
#include "game/input/InputController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(InfoTextHandler)

void InfoTextHandler::describe(engine::TypeBuilder<InfoTextHandler>& type) {
    using H = InfoTextHandler;
    type.field("info", &H::info)
        .field("TextUI", &H::TextUI)
        .field("coroutineisRunning", &H::coroutineisRunning)
        .field("textHasStarted", &H::textHasStarted)
        .field("textCount", &H::textCount)
        .field("index", &H::index)
        .operation("startShowTextWithClick", &H::startShowTextWithClick)
        .operation("startShowTextWithTime", &H::startShowTextWithTime)
        .operation("resetStatusOfInfoText", &H::resetStatusOfInfoText);
}

void InfoTextHandler::start() {
    if (engine::GameObject* o = engine().find("InfoTextManager")) textManager = o->getComponent<InfoTextManager>();
    textCount = int(info.Text.size());
}

void InfoTextHandler::onPointerClick() {
    Game* game = textManager ? textManager->game.get() : nullptr;
    // Set before the checks in startShowTextWithClick, so the click selects this object even when
    // the text does not open.
    if (InputController* in = game ? game->inputController.get() : nullptr) in->selectedGameObject = &gameObject();
    startShowTextWithClick();
}

bool InfoTextHandler::dialogueRunning() const {
    return textManager && textManager->game && textManager->game->isDialogueExecuting();
}

bool InfoTextHandler::walkerBusy() const {
    engine::Component* walker = named::first(engine(), "PlayerMovement");
    auto flag = [&](const char* field) {
        auto v = named::get(walker, field);
        // A flag that is missing or not a bool counts as false, as does a scene without a walker.
        return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
    };
    return walker && (flag("isSleeping") || flag("isInteracting"));
}

void InfoTextHandler::startShowTextWithClick() {
    InfoTextManager* manager = textManager.get();
    Game* game = manager ? manager->game.get() : nullptr;
    // The checks come before any change, so a refused click neither resets the player nor touches
    // this text.
    if (!game || game->isDialogueExecuting() || manager->isAnyTextActive()) return;
    if (InputController* in = game->inputController.get(); in && in->stopClick) return;
    if (engine().activeSceneName() == scenes::kRoom) {
        if (walkerBusy() || !manager->canShowText) return;
        game->resetRealWorldPlayerPosition();
    } else {
        if (game->isPlayerHiding()) return;
        game->resetPlayerPosition();
    }
    textHasStarted = true;
    openedInFrame_ = engine().time().frameCount();
    game->setStopClickToMove(true);
}

void InfoTextHandler::showBubble(bool shown) {
    if (TextUI) TextUI->setActive(shown);
}

void InfoTextHandler::showLine(int line) {
    if (!TextUI || line < 0 || std::size_t(line) >= info.Text.size()) return;
    // checkClickToText asks for the same line on each call, so the text is written only when it
    // differs.
    if (auto* text = TextUI->getComponentInChildren<engine::Text>(); text && text->text() != info.Text[line])
        text->setText(info.Text[line]);
}

void InfoTextHandler::checkClickToText() {
    if (!textHasStarted) return;
    showBubble(true);
    if (index < textCount) showLine(index);
    // The tap that opened the text is not also the first advance.
    if (engine().input().pointerDown() && engine().time().frameCount() != openedInFrame_) startRoutine(nextText());
}

engine::Routine InfoTextHandler::nextText() {
    Game* game = textManager ? textManager->game.get() : nullptr;
    if (game) game->resetScenarioObject();
    co_await engine::seconds(0.2f);
    // With 3 lines, the first two taps take index from 0 to 1 and 2; the third makes it 3, equal
    // to textCount, and the text closes.
    if (index <= textCount - 1) ++index;
    if (index != textCount) co_return;
    engine().log().info("Finalizando o nextText()");
    textHasStarted = false;
    // Fetched again because the manager or hub may have gone during the wait.
    game = textManager ? textManager->game.get() : nullptr;
    if (game) game->setStopClickToMove(false);
    index = 0;
    showBubble(false);
    if (InputController* in = game ? game->inputController.get() : nullptr) in->selectedGameObject.reset();
}

void InfoTextHandler::startShowTextWithTime() {
    InfoTextManager* manager = textManager.get();
    Game* game = manager ? manager->game.get() : nullptr;
    if (game && game->isDialogueExecuting()) return;
    // Asking again while this text is running restarts it from its first line.
    if (coroutineisRunning) resetStatusOfInfoText();
    else if (manager && manager->isAnyTextActive()) manager->resetActiveTexts();
    // The hub is optional here, unlike for a click: without it the text still plays, but the
    // player is not reset.
    if (game) {
        if (engine().activeSceneName() == scenes::kRoom) {
            if (walkerBusy()) return;
            game->resetRealWorldPlayerPosition();
        } else {
            game->resetPlayerPosition();
        }
    }
    co = startRoutine(showInfoText());
}

engine::Routine InfoTextHandler::showInfoText() {
    textCount = int(info.Text.size());
    if (coroutineisRunning) co_return;
    coroutineisRunning = true;
    showBubble(true);
    for (int i = 0; i < textCount; ++i) {
        // Lines that fall while a dialogue is on screen are skipped, not held back.
        if (dialogueRunning()) continue;
        showLine(i);
        co_await engine::seconds(kSecondsPerTimedLine);
    }
    coroutineisRunning = false;
    showBubble(false);
}

void InfoTextHandler::resetStatusOfInfoText() {
    // A routine stopped in mid-wait never reaches its own last lines, so the bubble and the flag
    // are put back here.
    stopRoutine(co);
    co = {};
    showBubble(false);
    coroutineisRunning = false;
}

}  // namespace game
