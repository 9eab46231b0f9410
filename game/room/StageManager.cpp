/*
 * Runs the room's story as a numbered sequence: StageConfig() looks at missionId and starts the
 * routine or effect that belongs to it, and the number then has to change and StageConfig() be
 * called again for the next step. start() begins with mission 0, whose Sleep() routine comes back
 * with mission 12. The longer steps share one pattern: freeze the walker, stop the click input,
 * play clip and picture, wait, then open a dialogue through Game's DialogueManager. SysData
 * supplies the walker and the audio source; where one is missing, its part of a step is skipped.
 */
#include "game/room/StageManager.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/render/GlobalLight2D.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Game.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/room/PlayerAnimation.hpp"
#include "game/room/PlayerMovement.hpp"
#include "game/room/SysData.hpp"
#include "game/scenes/SceneManagementController.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(StageManager)

namespace {
// The room's clip list, by index.
constexpr int kAlarmClip = 0;
constexpr int kChipClip = 1;
constexpr int kVizavVoiceClip = 2;
constexpr int kPowerOnClip = 4;
constexpr int kSolderingClip = 5;

constexpr const char* kRedAlert = "Background/FXRedAlert";
constexpr const char* kOpeningDialogue = "Diálogo de início";
constexpr const char* kVizavGreeting = "Diálogo de saudacoes de Vizav";
constexpr const char* kChipFound = "Diálogo de busca de solda";
constexpr const char* kSolderingDone = "Diálogo de solda completo";
}  // namespace

void StageManager::describe(engine::TypeBuilder<StageManager>& type) {
    using S = StageManager;
    type.field("game", &S::game)
        .field("sysData", &S::sysData)
        .field("textBox", &S::textBox)
        .field("textGo", &S::textGo)
        .field("animSoldagem", &S::animSoldagem)
        .field("animPoster", &S::animPoster)
        .field("monitorSymbol", &S::monitorSymbol)
        .field("monitorTVOn", &S::monitorTVOn)
        .field("goBGRoom", &S::goBGRoom)
        .field("goBGVR", &S::goBGVR)
        .field("fxPSTeleportOn", &S::fxPSTeleportOn)
        .field("fxPSTeleportActive", &S::fxPSTeleportActive)
        .field("textUI", &S::textUI)
        .field("avatarUIDivu", &S::avatarUIDivu)
        .field("avatarUIVizav", &S::avatarUIVizav)
        .field("goInteractRoom", &S::goInteractRoom)
        .field("goInteractVR", &S::goInteractVR)
        .field("goMatrixDevice", &S::goMatrixDevice)
        .field("missionId", &S::missionId)
        .field("sr", &S::sr)
        .field("textNameUI", &S::textNameUI)
        .field("switchCol", &S::switchCol)
        .field("posterCol", &S::posterCol)
        .field("clickTutorial", &S::clickTutorial)
        .field("globalLight", &S::globalLight)
        .readable("GetMissionId", &S::GetMissionId)
        .operation("StageConfig", &S::StageConfig)
        .operation("SetMissionId", &S::SetMissionId)
        .operation("ActivePower", &S::ActivePower)
        .operation("CollectChip", &S::CollectChip)
        .operation("PosterFall", &S::PosterFall)
        .operation("SoldagemChip", &S::SoldagemChip)
        .operation("DelayControls", &S::DelayControls)
        .operation("OpenDialogBox", &S::OpenDialogBox)
        .operation("OpenMatrixWorld", &S::OpenMatrixWorld)
        .operation("CloseDialogBox", &S::CloseDialogBox);
}

void StageManager::awake() {
    if (!game) game = Game::find(engine());
}

namespace {
// Gives null both for a missing object and for one without a collider, so callers test the result
// once.
engine::BoxCollider2D* colliderAt(engine::Engine& e, const char* path) {
    engine::GameObject* o = e.find(path);
    return o ? o->getComponent<engine::BoxCollider2D>() : nullptr;
}
}  // namespace

void StageManager::start() {
    // Mission 0 below reaches the walker through sysData, so this has to come before
    // StageConfig().
    if (!sysData) sysData = SysData::find(*this);
    clickTutorial = engine().find("One Click");
    if (clickTutorial) clickTutorial->setActive(false);
    goInteractRoom = engine().find("Interactable");
    goInteractVR = engine().find("InteractableVR");
    switchCol = colliderAt(engine(), "Interactable/Img_Switch");
    posterCol = colliderAt(engine(), "Interactable/Img_FallPoster");
    // The switch's collider stays off until PosterFall() swaps it with the poster's, as both are
    // worked from the same place.
    if (switchCol) switchCol->setEnabled(false);
    if (monitorSymbol) monitorSymbol->setActive(true);
    if (animSoldagem) animSoldagem->setEnabled(false);
    // A number set beforehand is overwritten: the room starts over with Sleep().
    missionId = 0;
    StageConfig();
}

void StageManager::StageConfig() {
    engine().log().info("Mission LOG = " + std::to_string(missionId));
    SysData* room = sysData.get();
    PlayerAnimation* walker = room ? room->playerAnimation.get() : nullptr;
    DialogueManager* dialogues = game ? game->dialogueManager.get() : nullptr;
    // Setting missionId alone starts nothing; each call runs the current step once more, and
    // numbers without a case, such as 9, are only logged.
    switch (missionId) {
        case 0:
            if (walker) startRoutine(walker->Sleep());
            setLoop(true);
            break;
        case 1:
            if (walker) startRoutine(walker->WakeUp());
            break;
        case 2: startRoutine(ActivePower()); break;
        // Missions 5 and 7 merely hold him still for a second, 3 for half a second.
        case 3: startRoutine(DelayControls(0.5f)); break;
        case 4: startRoutine(CollectChip()); break;
        case 5:
        case 7: startRoutine(DelayControls(1)); break;
        case 6: startRoutine(SoldagemChip()); break;
        case 8:
            engine().log().info("VAI EXECUTAR AGORA O SWITCH CASE DA MATRIX");
            OpenMatrixWorld();
            break;
        case 12:
            // The dialogue gets a delay of 2 while the box routine starts without one;
            // OpenDialogBox() sees mission 12 and starts no sound.
            if (dialogues) startRoutine(dialogues->playDialogueOnSceneWithDelay(kOpeningDialogue, 2));
            startRoutine(OpenDialogBox("Divu"));
            break;
        case 13: {
            engine::GameObject* alert = engine().find(kRedAlert);
            // Without the renderer only the red picture is missing; the sound and the click hint
            // still start.
            sr = alert ? alert->getComponent<engine::SpriteRenderer>() : nullptr;
            if (sr) sr->setEnabled(true);
            else engine().log().warning(std::string("StageManager: the alarm needs the scene object \"") + kRedAlert +
                                        "\" with a SpriteRenderer");
            // The alarm repeats until a later step switches the loop off, as ActivePower() does.
            setLoop(true);
            setClip(kAlarmClip);
            playSource();
            if (clickTutorial) clickTutorial->setActive(true);
            break;
        }
        case 14: startRoutine(PosterFall()); break;
        default: break;
    }
}

// --- the walker and the taps ---

void StageManager::freeze() {
    // The two flags are not counted: one release() undoes any number of freezes, so overlapping
    // routines share the same pair.
    SysData* room = sysData.get();
    if (PlayerMovement* w = room ? room->playerMovement.get() : nullptr) w->isMoving = w->canClick = false;
}

void StageManager::release() {
    SysData* room = sysData.get();
    if (PlayerMovement* w = room ? room->playerMovement.get() : nullptr) w->isMoving = w->canClick = true;
}

void StageManager::inputOn(bool on) {
    // Game takes the opposite sense, a stop flag, hence the negation.
    if (game) game->setStopClickToMove(!on);
}

// --- the room's sound ---

void StageManager::setClip(int index) {
    SysData* room = sysData.get();
    engine::AudioSource* source = room ? room->audioSource.get() : nullptr;
    if (!source) return;
    std::string clip = room->clip(index);
    // An index with no clip name leaves the former clip in the source, and a following
    // playSource() then plays that one again.
    if (!clip.empty()) source->setClip(std::move(clip));
}

void StageManager::setLoop(bool loop) {
    SysData* room = sysData.get();
    if (engine::AudioSource* s = room ? room->audioSource.get() : nullptr) s->setLoop(loop);
}

void StageManager::playSource() {
    SysData* room = sysData.get();
    if (engine::AudioSource* s = room ? room->audioSource.get() : nullptr) s->play();
}

// --- the mission steps ---

engine::Routine StageManager::PosterFall() {
    if (posterCol) posterCol->setEnabled(false);
    if (animPoster) animPoster->setBool("PosterFalling", true);
    freeze();
    // The switch's collider is on during the fall already, but freeze() keeps canClick false until
    // the 3 s are over.
    if (switchCol) switchCol->setEnabled(true);
    co_await engine::seconds(3);
    release();
    // Either reference leads to the poster: its collider first, else its animator.
    engine::GameObject* poster = posterCol ? &posterCol->gameObject() : animPoster ? &animPoster->gameObject() : nullptr;
    if (poster) poster->setActive(false);
    if (game) {
        game->resetRealWorldPlayerPosition();
        game->resetScenarioObject();
    }
    // Only the number changes here; mission 1 starts when StageConfig() is next called.
    missionId = 1;
}

engine::Routine StageManager::ActivePower() {
    inputOn(false);
    freeze();
    if (monitorSymbol) monitorSymbol->setActive(false);
    // The loop left on by the alarm goes off first, so that the power-on clip plays once.
    setLoop(false);
    setClip(kPowerOnClip);
    playSource();
    co_await engine::seconds(3);
    if (DialogueManager* d = game ? game->dialogueManager.get() : nullptr) d->playDialogueOnScene(kVizavGreeting);
    // The box routine is started, not awaited, so the click input comes back before its one-second
    // wait is over. The walker cannot move yet, because that routine returns canClick alone.
    startRoutine(OpenDialogBox("Vizav"));
    inputOn(true);
    if (game) game->authorizeShowTextOnScreen();
}

engine::Routine StageManager::CollectChip() {
    freeze();
    inputOn(false);
    SysData* room = sysData.get();
    PlayerAnimation* walker = room ? room->playerAnimation.get() : nullptr;
    // He is set exactly on the computer's spot from spotOf(), so the chip picture starts from the
    // right place.
    if (room && room->player) room->player->transform().setPosition(engine::Vec3{1.15f, -2.75f, 0});
    if (walker) walker->SetState(2);
    co_await engine::nextFrame();
    // Room and walker are read again after each wait, as either may have gone in the meantime.
    room = sysData.get();
    walker = room ? room->playerAnimation.get() : nullptr;
    if (walker) walker->SetState(5);
    if (PlayerMovement* w = room ? room->playerMovement.get() : nullptr) w->isInteracting = true;
    setClip(kChipClip);
    playSource();
    co_await engine::seconds(4);
    room = sysData.get();
    walker = room ? room->playerAnimation.get() : nullptr;
    if (PlayerMovement* w = room ? room->playerMovement.get() : nullptr) w->isInteracting = false;
    if (walker) walker->SetState(2);
    if (DialogueManager* d = game ? game->dialogueManager.get() : nullptr) d->playDialogueOnScene(kChipFound);
    startRoutine(OpenDialogBox("Vizav"));
    inputOn(true);
}

engine::Routine StageManager::SoldagemChip() {
    inputOn(false);
    freeze();
    SysData* room = sysData.get();
    // This is the soldering table's point in spotOf(); change both together.
    if (room && room->player) room->player->transform().setPosition(engine::Vec3{-6.55f, -3.2f, 0});
    // Interaction() takes about 1.58 s of the 4 s below, so for the last 2.4 s the soldering
    // animation runs on while he has already finished.
    if (PlayerAnimation* walker = room ? room->playerAnimation.get() : nullptr) startRoutine(walker->Interaction());
    setClip(kSolderingClip);
    playSource();
    if (animSoldagem) animSoldagem->setEnabled(true);
    co_await engine::seconds(4);
    if (animSoldagem) animSoldagem->setEnabled(false);
    engine().log().info("PASSOU PELA SOLDAGEM E VAI INICIAR O DIALOGO DE FIM DE SOLDAGEM");
    if (DialogueManager* d = game ? game->dialogueManager.get() : nullptr) d->playDialogueOnScene(kSolderingDone);
    startRoutine(OpenDialogBox("Vizav"));
    inputOn(true);
}

engine::Routine StageManager::DelayControls(float delay) {
    freeze();
    co_await engine::seconds(delay);
    release();
}

engine::Routine StageManager::OpenDialogBox(std::string myName) {
    if (myName == "Vizav") {
        setLoop(true);
        setClip(kVizavVoiceClip);
        playSource();
    }
    freeze();
    SysData* room = sysData.get();
    if (PlayerAnimation* walker = room ? room->playerAnimation.get() : nullptr) walker->SetState(0);
    // The voice plays once through (the first dialogue has none).
    if (missionId != 12) {
        setLoop(false);
        playSource();
    }
    co_await engine::seconds(1);
    room = sysData.get();
    // Only the taps return after the second; isMoving stays false, so he cannot walk off during
    // the dialogue.
    if (PlayerMovement* w = room ? room->playerMovement.get() : nullptr) w->canClick = true;
}

void StageManager::OpenMatrixWorld() {
    engine().log().info("ATIVOU OpenMatrixWorld()");
    if (goMatrixDevice) goMatrixDevice->setActive(true);
    if (SceneManagementController* flow = game ? game->SceneManagement.get() : nullptr)
        startRoutine(flow->StartMatrixStages());
    // Unlike the other steps that stop the click input, this one leaves it off when it ends.
    inputOn(false);
}

void StageManager::CloseDialogBox() {
    engine::GameObject* tapped = game ? game->scenarioObjectClicked() : nullptr;
    // A tap on anything else closes nothing; the name has to match the scene object's exactly.
    if (!tapped || tapped->name() != "UITextBox") return;
    // Each part may be missing, and the name label is a component, so its object is what gets
    // hidden.
    for (engine::GameObject* o : {textBox.get(), textGo.get(), textNameUI ? &textNameUI->gameObject() : nullptr})
        if (o) o->setActive(false);
    setLoop(false);
    SysData* room = sysData.get();
    if (engine::AudioSource* s = room ? room->audioSource.get() : nullptr) s->stop();
}

}  // namespace game
