#pragma once
// A prop of the room drawn in front of Vovodevoru or behind him by where it stands: a prop whose
// foot is higher up the floor than his stands behind him. All its sprites (its children's too)
// share one sorting order, ten away from his.
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {
class SpriteRenderer;
}

namespace game {

class SysData;

class LayerManager : public engine::Component {
public:
    engine::Ref<SysData> sysData;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<LayerManager>& type);

private:
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites_;
    engine::Ref<engine::GameObject> walker_;
};

}  // namespace game
