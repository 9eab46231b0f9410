/*
 * Gathers the room's walker, mission keeper and sound in one component and answers three kinds of
 * request for the room's code. A room component calls find() to reach the registry, then reads its
 * references directly or asks GetText() for a prompt and clip() for a sound name. awake() freezes
 * the walker, and nothing here releases it again. Missing objects or entries are logged and
 * answered with null or an empty string, so callers must check what they get.
 */
#include "game/room/SysData.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/camera/FadeInOut.hpp"
#include "game/input/InputController.hpp"
#include "game/room/PlayerAnimation.hpp"
#include "game/room/PlayerMovement.hpp"
#include "game/room/StageManager.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(SysData)

void SysData::describe(engine::TypeBuilder<SysData>& type) {
    type.field("player", &SysData::player)
        .field("input", &SysData::input)
        .field("playerMovement", &SysData::playerMovement)
        .field("playerAnimation", &SysData::playerAnimation)
        .field("stageManager", &SysData::stageManager)
        .field("audioSource", &SysData::audioSource)
        .field("audioManager", &SysData::audioManager)
        .field("fxFadeInOut", &SysData::fxFadeInOut)
        .operation("GetText", &SysData::GetText);
}

// Clears both flags, so the walker neither keeps moving nor takes a tap as a target. Without a
// playerMovement reference nothing is frozen and nothing is reported.
void SysData::awake() {
    if (PlayerMovement* walker = playerMovement.get()) {
        walker->isMoving = false;
        walker->canClick = false;
    }
}

// Numbers 0 to 4 have a prompt. Any other number returns a readable message about the invalid id,
// not an empty string, so a caller cannot detect a bad number by testing for emptiness.
std::string SysData::GetText(int textId) const {
    switch (textId) {
        case 0:
            return "VÉI!!! GRAÇAS A JAH QUE VOCÊ ACORDOU. ESTÁ TENSO GERAL COM COM A RUZODUZI VUD. AGORA! QUEREM "
                   "FORÇAR TODOS A ATUALIZAR OS CHIPS DE IDENTIDADE! VAI TOMAR NOSSA CONSCIÊNCIA!\nRÁPIDO PROCURE UM "
                   "MICROCHIP!";
        case 1: return "RESTAURE O CHIP NA MÁQUINA DE SOLDA!";
        case 2: return "INSTALE O CHIP NO SERVIDOR DA MATRIX!";
        case 3: return "VOCÊ CONSEGUIU! \nENTRE NO TELEPORTE PARA INVADIR A RUZODUZI VUD.!";
        case 4: return "VOVODEVORU, ACORDA!";
        default: return "...textId inválido!";
    }
}

std::string SysData::clip(int index) const {
    const AudioManager* list = audioManager.get();
    // The sign is tested before the cast, because a negative index turned into std::size_t would
    // become a huge number. With three clips, 0 to 2 return a name, while 3 and -1 fall through to
    // the warning.
    if (list && index >= 0 && std::size_t(index) < list->audioClips.size()) return list->audioClips[std::size_t(index)];
    engine().log().warning("SysData \"" + gameObject().path() + "\": " +
                           (list ? "the clip list has no entry " + std::to_string(index) : std::string("no audioManager")));
    return {};
}

// Searches by name on every call and keeps nothing, so a caller that needs the registry often
// should hold on to the result.
SysData* SysData::find(const engine::Component& asker) {
    engine::GameObject* o = asker.engine().find("SysData");
    SysData* found = o ? o->getComponent<SysData>() : nullptr;
    if (!found)
        asker.engine().log().warning(std::string(asker.typeName()) + " on \"" + asker.gameObject().path() +
                                     "\": no scene object \"SysData\" with a SysData; going on without it");
    return found;
}

}  // namespace game
