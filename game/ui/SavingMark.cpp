#include "game/ui/SavingMark.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/SaveSystem.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(SavingMark)

void SavingMark::describe(engine::TypeBuilder<SavingMark>& type) {
    type.field("minSeconds", &SavingMark::minSeconds)
        .field("fadeSeconds", &SavingMark::fadeSeconds)
        .field("pulseSeconds", &SavingMark::pulseSeconds)
        .field("showing", &SavingMark::showing);
}

void SavingMark::awake() {
    image_ = getComponent<engine::Image>();
    if (image_) {
        baseAlpha_ = image_->color.a;
        image_->raycastTarget = false;
    }
    // Saves handed over before this scene (the hub's earlier ones) are not this scene's to show.
    saves_.reset(engine().fileWriter(), SaveSystem::savePath(engine()));
    apply();
}

void SavingMark::update() {
    engine::BackgroundWriter& writer = engine().fileWriter();
    if (saves_.newFile(writer)) {
        if (!showing) alpha_ = 0;
        showing = true;
        shownFor_ = 0;
    }
    if (!showing) return;
    const float dt = engine().time().unscaledDeltaTime();
    shownFor_ += dt;
    const float step = fadeSeconds > 0 ? dt / fadeSeconds : 1.0f;
    // The writer is asked only once the shortest showing is over.
    const bool stay = shownFor_ < minSeconds || writer.stillPending(saves_.target());
    alpha_ = std::clamp(alpha_ + (stay ? step : -step), 0.0f, 1.0f);
    if (!stay && alpha_ == 0) showing = false;
    apply();
}

void SavingMark::apply() {
    if (!image_) return;
    image_->setEnabled(showing);
    if (!showing) return;
    // A slow breath between 70 % and 100 %, so that it reads as something going on.
    float pulse = 1;
    if (pulseSeconds > 0) {
        float phase = std::fmod(shownFor_, pulseSeconds) / pulseSeconds;
        pulse = 0.85f + 0.15f * std::cos(phase * 6.2831853f);
    }
    image_->color.a = baseAlpha_ * alpha_ * pulse;
}

}  // namespace game
