/*
 * Switches one terminal's state and its pair of lamp objects together. Turning on also reports to
 * the handler, which may later turn it off again; turning off reports nothing, so the handler can
 * reset its terminals without adding entries.
 */
#include "game/minigames/TerminalPuzzleItem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/minigames/TerminalPuzzleHandler.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(TerminalPuzzleItem)

void TerminalPuzzleItem::describe(engine::TypeBuilder<TerminalPuzzleItem>& type) {
    using T = TerminalPuzzleItem;
    type.field("terminalPuzzleHandler", &T::terminalPuzzleHandler)
        .field("TerminalIsOn", &T::TerminalIsOn)
        .field("lightOn", &T::lightOn)
        .field("lightOff", &T::lightOff)
        .operation("TurnOnTerminal", &T::TurnOnTerminal)
        .operation("TurnOffTerminal", &T::TurnOffTerminal);
}

void TerminalPuzzleItem::TurnOnTerminal() {
    engine().log().info("ENTROU NO TERMINAL DO TERMINAL PUZZLE ITEM");
    TerminalIsOn = true;
    if (engine::GameObject* on = lightOn.get()) on->setActive(true);
    if (engine::GameObject* off = lightOff.get()) off->setActive(false);
    // The handler only records the terminal here and judges it in its update. Switching on a
    // terminal that is already on adds another entry.
    if (TerminalPuzzleHandler* h = terminalPuzzleHandler.get()) h->checkTerminalStatus(*this);
}

void TerminalPuzzleItem::TurnOffTerminal() {
    TerminalIsOn = false;
    if (engine::GameObject* on = lightOn.get()) on->setActive(false);
    if (engine::GameObject* off = lightOff.get()) off->setActive(true);
}

}  // namespace game
