/*
 * Moves an Image's alpha towards dark or clear, as the Animator's "Fade" bool asks. awake sets the
 * bool and the alpha to agree, and update then follows the bool at a constant rate.
 */
#include "game/camera/ScreenFadeHandler.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Image.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ScreenFadeHandler)

namespace {
const engine::AnimatorParameterId kFade = engine::Animator::parameterId("Fade");  // read every frame
}

void ScreenFadeHandler::describe(engine::TypeBuilder<ScreenFadeHandler>& type) {
    type.field("fadeTime", &ScreenFadeHandler::fadeTime)
        .field("startDark", &ScreenFadeHandler::startDark)
        .field("opacity", &ScreenFadeHandler::opacity);
}

void ScreenFadeHandler::awake() {
    anim_ = getComponent<engine::Animator>();
    image_ = getComponent<engine::Image>();
    opacity = startDark ? 1.0f : 0.0f;
    // The scene controller clears the fade when it first runs; until then the screen stays as set.
    if (anim_) anim_->setBool(kFade, startDark);
    if (image_) image_->color.a = opacity;
}

void ScreenFadeHandler::update() {
    if (!anim_ || !image_) return;
    float target = anim_->getBool(kFade) ? 1.0f : 0.0f;
    // The step is this frame's share of a full fade: 0.016 s of 0.8 s is 0.02, so 50 such frames
    // go from clear to dark. A fadeTime of 0 or less gives a step of 1, which finishes in a single
    // frame.
    float step = fadeTime > 0 ? engine().time().deltaTime() / fadeTime : 1.0f;
    opacity = engine::moveTowards(opacity, target, step);
    image_->color.a = opacity;
}

}  // namespace game
