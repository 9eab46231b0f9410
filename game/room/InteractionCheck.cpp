/*
 * Turns a tap on a room object into the next step of the story. Each instance polls the hub every
 * frame and acts only if the tapped object bears its own object's name, the mission is the one
 * that object waits for, and the walker is in place. Acting usually means an animation, a new
 * missionId and then closingStep(), which lets the stage react and drops the tap. The bed is the
 * exception: it plays its routine and leaves the mission as it is.
 */
#include "game/room/InteractionCheck.hpp"

#include <cmath>

#include "engine/animation/Animator.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/GlobalLight2D.hpp"
#include "game/core/Game.hpp"
#include "game/room/InteractionOnMouse.hpp"
#include "game/room/InteractionOnTouch.hpp"
#include "game/room/LightRoomHandler.hpp"
#include "game/room/PlayerAnimation.hpp"
#include "game/room/PlayerMovement.hpp"
#include "game/room/StageManager.hpp"
#include "game/room/SysData.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(InteractionCheck)

namespace {
constexpr float kBedReach = 2;
constexpr float kHologramReach = 4;
constexpr float kTeleportReach = 1;
constexpr float kLitRoom = 0.25f;
}  // namespace

void InteractionCheck::describe(engine::TypeBuilder<InteractionCheck>& type) {
    using I = InteractionCheck;
    type.field("sysData", &I::sysData)
        .field("game", &I::game)
        .field("lightHandler", &I::lightHandler)
        .field("started", &I::started)
        .field("interactionOnMouse", &I::interactionOnMouse)
        .field("interactionOnTouch", &I::interactionOnTouch)
        .field("SwitchAndPosterPosition", &I::SwitchAndPosterPosition)
        .field("serverPosition", &I::serverPosition)
        .field("machinePosition", &I::machinePosition)
        .field("PCPosition", &I::PCPosition)
        .operation("IteractionCheck", &I::IteractionCheck);
}

void InteractionCheck::awake() {
    if (!game) game = Game::find(engine());
}

void InteractionCheck::start() {
    sysData = SysData::find(*this);
    interactionOnMouse = &gameObject().addComponent<InteractionOnMouse>();
    // Set in code at every start, over any value the field was given before; the other three spots
    // are not set here.
    SwitchAndPosterPosition = {-4.92f, -2.56f};
}

void InteractionCheck::update() { IteractionCheck(); }

void InteractionCheck::IteractionCheck() {
    SysData* room = sysData.get();
    PlayerMovement* walker = room ? room->playerMovement.get() : nullptr;
    PlayerAnimation* pictures = room ? room->playerAnimation.get() : nullptr;
    StageManager* stage = room ? room->stageManager.get() : nullptr;
    Game* hub = game.get();
    // While the walker may not click, the tap is not looked at and not cleared either.
    if (!walker || !walker->canClick || !hub || !stage) return;
    engine::GameObject* tapped = hub->scenarioObjectClicked();
    if (!tapped) return;

    const std::string& name = gameObject().name();
    auto tappedAs = [&](const char* n) { return name == n && tapped->name() == n; };
    const engine::Vec3 at = walker->transform().position();
    // An exact comparison, with no tolerance: the walker must have been put on the very
    // coordinates of the spot, and at z 0. Stopping just beside it does not count.
    auto standsOn = [&](engine::Vec2 spot) { return at.x == spot.x && at.y == spot.y && at.z == 0; };
    const engine::Vec3 mine = transform().position();
    // Measured in the plane, without z. A walker 1.5 across and 1 down is about 1.8 away: inside
    // the bed's reach of 2, outside the teleport's 1.
    const float distance = std::hypot(at.x - mine.x, at.y - mine.y);
    const int mission = stage->missionId;

    if (tappedAs("Img_Bed") && mission == 13) {
        engine().log().info("ALCANçOU o IMG_BED");
        // With no PlayerAnimation the state is -1, which fits neither case below, so the bed does
        // nothing.
        int state = pictures ? pictures->GetState() : -1;
        if (state == 0 || state == 6) {
            if (pictures) startRoutine(pictures->WakeUp());
            hub->resetScenarioObject();
            if (stage->clickTutorial && stage->clickTutorial->activeSelf()) stage->clickTutorial->setActive(false);
        } else if (state == 2 && distance < kBedReach) {
            if (pictures) startRoutine(pictures->GoToBed());
            hub->resetScenarioObject();
        }
        // Leaves in every case. A bed tap that fitted neither state, such as one made from too far
        // off, is not reset here, so it can still succeed in a later frame once he is near.
        return;
    }
    if (tappedAs("Img_FallPoster") && mission == 13 && standsOn(SwitchAndPosterPosition)) {
        objectAction(14);
    } else if (tappedAs("Img_Switch") && mission == 1 && standsOn(SwitchAndPosterPosition)) {
        engine().log().info("Acionou o Switch");
        // Adds to the present rotation instead of setting one, so the switch turns relative to how
        // it was placed.
        transform().setRotation(transform().rotation() + 180);
        if (engine::GameObject* alert = engine().find("Background/FXRedAlert")) alert->setActive(false);
        if (pictures) startRoutine(pictures->Interaction());
        if (walker->facingRight) walker->flip(true);
        // Only the room lights and the PC screen depend on the handler; the global light and the
        // mission change go ahead without it.
        if (LightRoomHandler* lights = lightHandler.get()) {
            lights->turnOnLights();
            engine::GameObject* pc = engine().find("Img_PC");
            if (engine::Animator* screen = pc ? pc->getComponent<engine::Animator>() : nullptr) screen->setBool("TurnOn", true);
        }
        if (stage->globalLight) stage->globalLight->setIntensity(kLitRoom);
        // The mission is stored before closingStep(), because that calls StageConfig() on the same
        // stage.
        stage->missionId = 2;
        closingStep();
    } else if (tappedAs("Img_PC") && mission == 3 && standsOn(PCPosition)) {
        objectAction(4);
    } else if (tappedAs("Img_MesaDeSoldaA") && mission == 5 && standsOn(machinePosition)) {
        // The soldering routine starts his work itself.
        if (walker->facingRight) walker->flip(true);
        stage->missionId = 6;
        closingStep();
    } else if (tappedAs("Img_ServerNetwork") && mission == 7 && standsOn(serverPosition)) {
        engine().log().info("AGORA ELE VAI PRA O SERVIDOR");
        objectAction(8);
        // The walker is fetched again, since objectAction() has run the stage's and the hub's code
        // in the meantime.
        if ((walker = room->playerMovement.get())) walker->isMoving = false;
    } else if (tappedAs("HoloVizav") && distance < kHologramReach && mission == 8) {
        stage->missionId = 9;
        closingStep();
    } else if (tappedAs("Teleport") && distance < kTeleportReach && mission == 10) {
        stage->missionId = 11;
        closingStep();
    }
}

// The shared ending for the poster, the PC and the server: animation, turn, mission, closing step.
// It uses the room and its stage without a null test, so call it only after IteractionCheck() has
// checked both.
void InteractionCheck::objectAction(int next) {
    SysData* room = sysData.get();
    if (PlayerAnimation* pictures = room->playerAnimation.get()) startRoutine(pictures->Interaction());
    if (PlayerMovement* walker = room->playerMovement.get(); walker && walker->facingRight) walker->flip(true);
    room->stageManager->missionId = next;
    closingStep();
}

void InteractionCheck::closingStep() {
    SysData* room = sysData.get();
    if (StageManager* stage = room ? room->stageManager.get() : nullptr) stage->StageConfig();
    if (Game* hub = game.get()) {
        // Without this reset the same tap would be offered again in the next frame, now against
        // the new mission.
        hub->resetScenarioObject();
        hub->resetRealWorldPlayerPosition();
    }
}

}  // namespace game
