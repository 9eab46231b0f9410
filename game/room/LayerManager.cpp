/*
 * Moves a prop's sprites in front of the walker or behind him by comparing their heights each
 * frame. start() gathers the prop's renderers and takes the walker from SysData; update() reads
 * the first renderer's order as that of the whole prop, and does nothing while the walker, his
 * picture or the first sprite is missing.
 */
#include "game/room/LayerManager.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/room/PlayerAnimation.hpp"
#include "game/room/SysData.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(LayerManager)

namespace {
constexpr int kGap = 10;
}

void LayerManager::describe(engine::TypeBuilder<LayerManager>& type) {
    type.field("sysData", &LayerManager::sysData);
}

void LayerManager::start() {
    std::vector<engine::SpriteRenderer*> found;
    gameObject().getComponentsInChildren(found);
    sprites_.assign(found.begin(), found.end());
    if (!sysData) sysData = SysData::find(*this);
    if (SysData* room = sysData.get()) walker_ = room->player;
}

void LayerManager::update() {
    SysData* room = sysData.get();
    PlayerAnimation* his = room ? room->playerAnimation.get() : nullptr;
    engine::GameObject* walker = walker_.get();
    engine::SpriteRenderer* first = sprites_.empty() ? nullptr : sprites_.front().get();
    if (!his || !walker || !first) return;
    int mine = first->sortingOrder;
    const int hisLayer = his->GetLayer();
    const bool behind = transform().position().y > walker->transform().position().y;
    // With his order at 50, a prop at 60 that comes to lie behind him drops to 40; on later frames
    // 40 is already below 50, so it stays until he passes.
    if (behind && mine > hisLayer) mine = hisLayer - kGap;
    else if (!behind && mine < hisLayer) mine = hisLayer + kGap;
    for (auto& s : sprites_)
        if (engine::SpriteRenderer* r = s.get()) r->sortingOrder = mine;
}

}  // namespace game
