#pragma once
// The menu's monitor coming on: its material's "_PosterizeGamma" falls from `amount` to 0.1,
// and then the intro counts as completed (the logo waits for it).
#include "engine/core/Component.hpp"

namespace engine {
class Image;
class Material;
}  // namespace engine

namespace game {

class MonitorMenuMaterialHandler : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Material> mat;
    bool completedIntroAnimation = false;
    float speed = 2;
    float amount = 10;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<MonitorMenuMaterialHandler>& type);
};

}  // namespace game
