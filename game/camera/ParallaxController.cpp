/*
 * Shifts a list of layers sideways as the camera moves, each in proportion to its depth. awake
 * registers the controller with the game hub, and start takes the first camera position and one
 * scale per layer, which parallaxStep then uses frame after frame. `previousCamPos` carries the
 * state between steps, and `parallaxScales` must stay in the same order as `backgrounds`. In some
 * scenes the first layer is also put at a fixed place, at start and again after a delay.
 */
#include "game/camera/ParallaxController.hpp"

#include <string_view>

#include "engine/camera/Camera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/core/Game.hpp"
#include "game/core/Placement.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(ParallaxController)

void ParallaxController::describe(engine::TypeBuilder<ParallaxController>& type) {
    using P = ParallaxController;
    type.field("cam", &P::cam)
        .field("backgrounds", &P::backgrounds)
        .field("smoothing", &P::smoothing)
        .field("previousCamPos", &P::previousCamPos)
        .field("coroutineIsRunning", &P::coroutineIsRunning)
        .operation("backgroundPhase03", &P::backgroundPhase03)
        .operation("updatePositionInConfiner", &P::updatePositionInConfiner);
}

namespace {

struct FirstLayerPlace {
    std::string_view scene;
    float x, z;
};

constexpr FirstLayerPlace kFirstLayerPlaces[] = {
    {scenes::kMainCorridor, 39.5f, -9.47f},
    {scenes::kRoomP3, 118.3f, -9.47f},
    {scenes::kElevatorRoom, 30.71f, -9.47f},
};

}  // namespace

void ParallaxController::findCamera() {
    if (cam) return;
    if (engine::Camera* c = engine::Camera::main(engine())) cam = &c->gameObject();
}

void ParallaxController::awake() {
    if (!game) game = Game::find(engine());
    if (game) game->parallax = this;
    findCamera();
}

void ParallaxController::start() {
    sceneManagement = getComponent<SceneManagementController>();
    // A camera later in the scene file is enabled only after this controller was created.
    findCamera();
    if (!cam) engine().log().warning("ParallaxController \"" + gameObject().path() + "\": no main camera to follow");
    // This must come before the scales are taken, because it can change the first layer's z: a
    // layer placed at -9.47 gets the scale 9.47.
    placeFirstLayer();
    if (cam) previousCamPos = cam->transform().position();
    parallaxScales.clear();
    parallaxScales.reserve(backgrounds.size());
    // An empty slot still gets an entry, 0, so that index i means the same layer in both lists.
    for (auto& layer : backgrounds) parallaxScales.push_back(layer ? -layer->transform().position().z : 0.0f);
}

void ParallaxController::placeFirstLayer() {
    if (backgrounds.empty() || !backgrounds[0]) return;
    const std::string& scene = engine().activeSceneName();
    for (const FirstLayerPlace& p : kFirstLayerPlaces) {
        if (scene != p.scene) continue;
        engine::Transform& t = backgrounds[0]->transform();
        // Only x and z are fixed by the table; the layer keeps its own height.
        t.setPosition(engine::Vec3{p.x, t.position().y, p.z});
        return;
    }
}

void ParallaxController::parallaxStep() {
    engine::GameObject* c = cam.get();
    if (!c) return;
    engine::Vec3 camPos = c->transform().position();
    float t = engine::clamp01(smoothing * engine().time().deltaTime());
    // `backgrounds` can change after start while the scales do not, so the loop stops at the
    // shorter list.
    std::size_t n = std::min(backgrounds.size(), parallaxScales.size());
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject* layer = backgrounds[i].get();
        if (!layer) continue;
        float parallax = (previousCamPos.x - camPos.x) * parallaxScales[i];
        // An unmoved camera (or a layer at depth 0) leaves the layer alone, and so does a step
        // too small to move it.
        if (parallax == 0) continue;
        engine::Transform& lt = layer->transform();
        engine::Vec3 current = lt.position();
        engine::Vec3 target{current.x + parallax, current.y, current.z};
        // Only the share t of the offset is applied. With smoothing 1, a frame of 0.02 s, a layer
        // at z 5 (scale -5) and a camera that went 2 to the right, parallax is -2 * -5 = 10 and
        // the layer moves 0.2. The rest is not made up later, since `previousCamPos` moves on
        // below.
        placeAt(lt, engine::lerp(current, target, t));
    }
    // Taken once, after the loop, so that all layers measure the same camera movement.
    previousCamPos = camPos;
}

engine::Routine ParallaxController::delayPositionParallax(float time) {
    // The routine may run on another component; this controller could go before it resumes.
    engine::Ref<ParallaxController> self(this);
    coroutineIsRunning = true;
    co_await engine::seconds(time);
    if (!self) co_return;
    placeFirstLayer();
    coroutineIsRunning = false;
}

void ParallaxController::backgroundPhase03() {
    if (engine().activeSceneName() != scenes::kFinale) return;
    engine().log().info("ENTROU NO METODO");
    // Shares `previousCamPos` with the step in update, so a second step in the same frame moves
    // the layers only if the camera has moved since the first.
    parallaxStep();
}

}  // namespace game
