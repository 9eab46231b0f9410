/*
 * Directs the flow between scenes, through doors inside a scene and between the menu's panels. A
 * door is looked up in Transitions, its arrival point goes to the hub, and a routine darkens the
 * screen before it loads a scene or moves the player. The hub carries the arrival point and the
 * confiner's name onward, and start() applies that name. The menu methods act as a small state
 * machine on currentPanel. Most steps tolerate a missing hub, but then nothing is saved or carried
 * over.
 */
#include "game/scenes/SceneManagementController.hpp"

#include <algorithm>

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/camera/FollowCamera.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "game/audio/MusicManager.hpp"
#include "game/camera/ConfinerController.hpp"
#include "game/camera/FollowCameraHandler.hpp"
#include "game/camera/ParallaxController.hpp"
#include "game/core/Game.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/dialogue/LanguageButtonHandler.hpp"
#include "game/enemies/EnemyController.hpp"
#include "game/enemies/EnemyHackController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scenes/DoorAnimationHandler.hpp"
#include "game/scenes/ElevatorAnimationHandler.hpp"
#include "game/scenes/MenuHandler.hpp"
#include "game/scenes/PauseHandler.hpp"
#include "game/scenes/SceneNames.hpp"
#include "game/scenes/TransitionObject.hpp"
#include "game/ui/SaveSlotButtons.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(SceneManagementController)

void SceneManagementController::describe(engine::TypeBuilder<SceneManagementController>& type) {
    using S = SceneManagementController;
    type.field("languageButtonHandler", &S::languageButtonHandler)
        .field("cam", &S::cam)
        .field("Transitions", &S::Transitions)
        .field("PlacesToRespawn", &S::PlacesToRespawn)
        .field("fadeObject", &S::fadeObject)
        .field("isInTransition", &S::isInTransition)
        .field("pressedNewGameButtonMenu", &S::pressedNewGameButtonMenu)
        .field("CoroutineIsRunning", &S::CoroutineIsRunning)
        .field("OutOfArea_ArmoredDoor1", &S::OutOfArea_ArmoredDoor1)
        .field("OutOfArea_ArmoredDoor2", &S::OutOfArea_ArmoredDoor2)
        .field("OutOfArea_ArmoredDoor3", &S::OutOfArea_ArmoredDoor3)
        .field("DialogueArmoredDoor1", &S::DialogueArmoredDoor1)
        .field("DialogueArmoredDoor2", &S::DialogueArmoredDoor2)
        .field("DialogueArmoredDoor3", &S::DialogueArmoredDoor3)
        .field("ArmoredDoor1", &S::ArmoredDoor1)
        .field("ArmoredDoor2", &S::ArmoredDoor2)
        .field("ArmoredDoor3", &S::ArmoredDoor3)
        .field("P3LightOn", &S::P3LightOn)
        .field("P3LightOff", &S::P3LightOff)
        .field("secretDoorLightOn", &S::secretDoorLightOn)
        .field("secretDoorLightOff", &S::secretDoorLightOff)
        .field("TerminalOn", &S::TerminalOn)
        .field("TerminalOff", &S::TerminalOff)
        .field("currentPanel", &S::currentPanel)
        .operation("StartNewGame", &S::StartNewGame)
        .operation("LoadGame", &S::LoadGame)
        .operation("StartCreditsScene", &S::StartCreditsScene)
        .operation("returnToMenuFromCredits", &S::returnToMenuFromCredits)
        .operation("fadeInSystem", &S::fadeInSystem)
        .operation("startMenuSelection", &S::startMenuSelection)
        .operation("startCredits", &S::startCredits)
        .operation("startConfig", &S::startConfig)
        .operation("startLanguageConfig", &S::startLanguageConfig)
        .operation("returnByButtonOnMenu", &S::returnByButtonOnMenu)
        .operation("quitGame", &S::quitGame)
        .operation("updateGameEnumInformartion", &S::updateGameEnumInformartion)
        .operation("unlockArmoredDoor", &S::unlockArmoredDoor)
        .operation("updateDoorLights", &S::updateDoorLights)
        .operation("verifyConfinerAtServerRoom", &S::verifyConfinerAtServerRoom)
        .operation("reloadEnemyList", &S::reloadEnemyList)
        .operation("respawnEnemies", &S::respawnEnemies)
        .operation("restartLevel", &S::restartLevel);
}

bool SceneManagementController::inMenu() const { return engine().activeSceneName() == scenes::kMenu; }

// Registers this controller with the hub, through which others such as the pause buttons reach it.
// A `game` reference that is already set skips all of this. The menu does not count as an area, so
// the hub's current one is left alone there.
void SceneManagementController::awake() {
    if (game) return;
    game = Game::find(engine());
    if (!game) return;
    game->SceneManagement = this;
    if (!inMenu()) updateGameEnumInformartion();
}

// The order matters: the arrival point is settled before the save, and `confiner` is taken before
// the two steps that use it, restoreConfinerByName() and verifyConfinerAtServerRoom().
void SceneManagementController::start() {
    placeArrivalOfDirectStart();
    if (game && scenes::savesAtSceneStart(engine().activeSceneName())) game->Savegame();
    pause = getComponent<PauseHandler>();
    confiner = getComponent<ConfinerController>();
    // Uncovers the scene if its fade object begins dark.
    if (fadeObject && fadeObject->getBool("Fade")) fadeObject->setBool("Fade", false);
    restoreConfinerByName();
    // A finale started again begins on the second part's track, not where the escape left off.
    if (engine().activeSceneName() == scenes::kFinale)
        if (MusicManager* music = MusicManager::find(engine())) {
            if (music->Music_ForeverRun_Escape && music->Music_ForeverRun_Escape->isPlaying())
                music->StopMusic(music->Music_ForeverRun_Escape.get());
            if (music->Music_Menu && music->Music_Menu->isPlaying()) music->StopMusic(music->Music_Menu.get());
        }
    // Runs after the restore by name, so its choice of confiner wins when both apply.
    verifyConfinerAtServerRoom();
    reloadEnemyList();
    updateDoorLights();
}

void SceneManagementController::onDestroy() {
    // The game closing with the settings panel open: the volumes the player set there count as
    // set, as if the panel had been left.
    if (currentPanel == WhatPanel::Config && game) game->saveSoundsInformation();
}

void SceneManagementController::updateGameEnumInformartion() {
    if (!game) return;
    // A scene that belongs to no area leaves the hub's previous area in place.
    if (auto area = scenes::areaOfScene(engine().activeSceneName())) game->gameScenes = *area;
}

// True darkens the screen, false clears it.
void SceneManagementController::fadeInSystem(bool flag) {
    if (fadeObject) fadeObject->setBool("Fade", flag);
}

// The load waits `time` seconds from the start of the fade, so `time` has to be at least as long
// as the fade for the cut to happen in the dark. `scene` is a copy because the routine outlives
// its caller.
engine::Routine SceneManagementController::fadeAndLoad(float time, std::string scene) {
    fadeInSystem(true);
    co_await engine::seconds(time);
    engine().loadScene(scene);
}

// --- scene flow ---

void SceneManagementController::StartNewGame() {
    engine().log().info("Start new game");
    // pressedNewGameButtonMenu stops a second tap during the two seconds before the scene changes
    // from resetting and saving again.
    if (!inMenu() || pressedNewGameButtonMenu || !game) return;
    // Reset comes before the save, so the save holds the fresh state.
    game->resetGameClass();
    game->Savegame();
    pressedNewGameButtonMenu = true;
    startRoutine(startNewGameByButton(2));
}

engine::Routine SceneManagementController::startNewGameByButton(float time) {
    return fadeAndLoad(time, std::string(scenes::kIntroNewGame));
}

engine::Routine SceneManagementController::GoToNewGame() { return fadeAndLoad(2, std::string(scenes::kRoom)); }

engine::Routine SceneManagementController::StartMatrixStages() {
    // Three seconds of waiting and three of fading put the load six seconds after the start.
    co_await engine::seconds(3);
    co_await fadeAndLoad(3, std::string(scenes::kTutorial));
}

engine::Routine SceneManagementController::backToMenuAfterFinishGame(float time) {
    return fadeAndLoad(time, std::string(scenes::kMenu));
}

void SceneManagementController::LoadGame() {
    if (!inMenu() || !game) return;
    // Must come first: the area read below is the one this call brings in.
    game->loadGame();
    engine().log().info(std::string(engine::enumName(game->gameScenes)));
    auto scene = scenes::sceneOfArea(game->gameScenes);
    // An area without a scene leaves the player in the menu. A scene that is found loads at once,
    // without a fade.
    if (!scene) {
        engine().log().info("PAssou no Switch Case do Menu");
        return;
    }
    engine().loadScene(*scene);
}

void SceneManagementController::StartCreditsScene() {
    engine().log().info("Start Credits");
    if (!inMenu()) return;
    startRoutine(startCreditsScene(2));
}

engine::Routine SceneManagementController::startCreditsScene(float time) {
    return fadeAndLoad(time, std::string(scenes::kCredits));
}

void SceneManagementController::returnToMenuFromCredits() {
    // Outside the credits the call is ignored, so it cannot pull a running game back to the menu.
    if (engine().activeSceneName() != scenes::kCredits) return;
    startRoutine(returnToMenuFromCreditsRoutine(2));
}

engine::Routine SceneManagementController::returnToMenuFromCreditsRoutine(float time) {
    return fadeAndLoad(time, std::string(scenes::kMenu));
}

// --- doors and passages ---

namespace {

using SceneChange = SceneManagementController::SceneChange;
using InSceneConfiner = SceneManagementController::InSceneConfiner;

// An empty scene: something else in the door's scene moves on.
constexpr SceneChange kSceneChanges[] = {
    {"Transição Matrix Parte 1-Corredor", "", ""},
    {"Elevador1-1", scenes::kMainCorridor, "Confiner"},
    {"Elevador1", scenes::kElevatorRoom, "Confiner 1"},
    {"P3", scenes::kRoomP3, "Confiner 1"},
    {"P3-1", scenes::kMainCorridor, "Confiner"},
    {"TutorialDoor", scenes::kMainCorridor, "Confiner"},
    {"MachineDoor", scenes::kMachineRoom, "Confiner 1"},
    {"M1", scenes::kServerCorridor, "Confiner 4"},
    {"TransicaoFase02-Parte02", scenes::kServerCorridor, "Confiner 1"},
    {"M4", scenes::kFinale, "Confiner"},
};

// The number is the position handed to applyConfinerAt(). The scene is part of the key because a
// door name may occur in more than one scene, as "S3-1" does. In the main corridor "P1" selects 1
// and "P1-1" selects 0.
constexpr InSceneConfiner kInSceneConfiners[] = {
    {scenes::kMainCorridor, "P1-1", 0},     {scenes::kMainCorridor, "P2-1", 0},
    {scenes::kMainCorridor, "P1", 1},       {scenes::kMainCorridor, "PA-1", 1},
    {scenes::kMainCorridor, "P2", 2},       {scenes::kMainCorridor, "PB-1", 3},
    {scenes::kMainCorridor, "PC-1", 3},     {scenes::kMainCorridor, "PA", 3},
    {scenes::kMainCorridor, "PL-1", 3},     {scenes::kMainCorridor, "PB", 4},
    {scenes::kMainCorridor, "PC", 5},       {scenes::kMainCorridor, "PL", 6},
    {scenes::kElevatorRoom, "ST-1", 0},     {scenes::kElevatorRoom, "ES-1", 0},
    {scenes::kElevatorRoom, "ST", 1},       {scenes::kElevatorRoom, "SecretDoor", 2},
    {scenes::kRoomP3, "PD", 1},             {scenes::kRoomP3, "L2-1", 1},
    {scenes::kRoomP3, "L3-1", 1},           {scenes::kRoomP3, "PD-1", 0},
    {scenes::kRoomP3, "L2", 2},             {scenes::kRoomP3, "L3", 3},
    {scenes::kServerCorridor, "S1-1", 0},   {scenes::kServerCorridor, "S1", 1},
    {scenes::kServerCorridor, "S2-1", 1},   {scenes::kServerCorridor, "S2", 2},
    {scenes::kServerCorridor, "S3-1", 2},   {scenes::kServerCorridor, "S3", 3},
    {scenes::kMachineRoom, "M2-1", 0},      {scenes::kMachineRoom, "M2", 1},
    {scenes::kMachineRoom, "M3-1", 1},      {scenes::kMachineRoom, "M3", 2},
    {scenes::kMachineRoom, "S3-1", 2},
};

// The name must match exactly, accents and case included, so renaming a door in the level means
// changing the table too. Null means an unknown door, which is different from an entry with an
// empty scene.
const SceneChange* sceneChangeFor(std::string_view door) {
    for (const SceneChange& c : kSceneChanges)
        if (c.door == door) return &c;
    return nullptr;
}

// Returns -1 for a door without an entry; the caller then keeps the confiner in use.
int inSceneConfinerFor(std::string_view scene, std::string_view door) {
    for (const InSceneConfiner& c : kInSceneConfiners)
        if (c.scene == scene && c.door == door) return c.index;
    return -1;
}

}  // namespace

// The spans refer to constant tables that exist for the whole run, so they may be kept.
std::span<const SceneChange> SceneManagementController::sceneChanges() { return kSceneChanges; }
std::span<const InSceneConfiner> SceneManagementController::inSceneConfiners() { return kInSceneConfiners; }

// Compares the object itself, not its name. The index also selects the arrival point, so
// Transitions and PlacesToRespawn must keep the same order.
int SceneManagementController::transitionIndex(const engine::GameObject& door) const {
    for (std::size_t i = 0; i < Transitions.size(); ++i)
        if (Transitions[i].get() == &door) return int(i);
    return -1;
}

void SceneManagementController::restoreConfinerByName() {
    // An empty name means nothing was stored, and the scene keeps the confiner it starts with.
    if (!game || !confiner || game->ConfinerInUse.empty()) return;
    if (!confiner->applyConfinerNamed(game->ConfinerInUse))
        engine().log().warning("SceneManagementController: no confiner named \"" + game->ConfinerInUse +
                               "\" in List_Of_Confiners");
}

// A scene opened by name has no door or save to say where the player comes in, and the hub's
// start point is the Tutorial's, which may lie outside this level's first view. Such a start
// comes in as if out of the first passage that leads into the camera's starting confiner.
void SceneManagementController::placeArrivalOfDirectStart() {
    if (!game || !game->isFirstSceneStarting()) return;
    // Looked up here because start() calls this method before it fills `confiner`.
    auto* fence = getComponent<ConfinerController>();
    engine::FollowCamera* camera = fence ? fence->confiner.get() : nullptr;
    engine::Rect view;
    if (!camera || !camera->confinerBounds(view)) return;
    auto inside = [&](engine::Vec2 p) {
        return p.x >= view.min.x && p.x <= view.max.x && p.y >= view.min.y && p.y <= view.max.y;
    };
    // A start point already in view, edges included, is kept.
    if (inside(game->RespawnPosition)) return;
    for (std::size_t i = 0; i < Transitions.size() && i < PlacesToRespawn.size(); ++i) {
        const engine::GameObject* door = Transitions[i].get();
        const auto* kind = door ? door->getComponent<TransitionObject>() : nullptr;
        // The arrival of a door to another scene lies in that scene.
        if (!kind || kind->isInAnotherScene || !inside(PlacesToRespawn[i])) continue;
        // The first match in list order wins, so the order of Transitions decides between several
        // suitable doors.
        game->RespawnPosition = PlacesToRespawn[i];
        return;
    }
}

void SceneManagementController::transitionBetweenLevels(engine::GameObject& Transition) {
    int i = transitionIndex(Transition);
    // An object missing from Transitions is ignored without a message; only a listed door that
    // lacks an arrival point is reported.
    if (i < 0) return;
    if (std::size_t(i) >= PlacesToRespawn.size()) {
        engine().log().warning("SceneManagementController: PlacesToRespawn has no spawn point for \"" +
                               Transition.name() + "\"");
        return;
    }
    // Stored on the hub before the routine starts, since this controller belongs to the scene
    // being left.
    if (game) game->RespawnPosition = PlacesToRespawn[std::size_t(i)];
    startRoutine(executeFadeInToAnotherScene(&Transition, 3));
}

void SceneManagementController::transitionInScene(engine::GameObject& Transition) {
    if (isInTransition) return;
    int i = transitionIndex(Transition);
    if (i < 0) return;
    if (std::size_t(i) >= PlacesToRespawn.size()) {
        engine().log().warning("SceneManagementController: PlacesToRespawn has no spawn point for \"" +
                               Transition.name() + "\"");
        return;
    }
    // Set only after all the checks, because just the end of the routine clears it; an early
    // return after this line would block every later passage. While it is set, further doors and
    // the pause window are refused.
    isInTransition = true;
    if (game) game->RespawnPosition = PlacesToRespawn[std::size_t(i)];
    startRoutine(executeFadeInTheSameScene(&Transition, 3));
}

namespace {

// A door or an elevator opens as it is used and stays open for 2 s. The screen darkens once the
// player has seen it open (0.4 s) and stepped in, and is black (a fade of 0.8 s) before it
// closes; a passage, which has nothing to show, darkens at once. The move itself keeps its time.
constexpr float kOpeningShownBeforeFade = 1.0f;

// With a time of 3, a door holds for 1 second and fades during the other 2, while a plain passage
// fades for all 3. The minimum keeps the rest from going negative: a time of 0.5 gives a hold of
// 0.5 and no further wait.
float fadeHoldFor(const engine::GameObject* door, float time) {
    bool opens = door && (door->getComponent<DoorAnimationHandler>() || door->getComponent<ElevatorAnimationHandler>());
    return opens ? std::min(time, kOpeningShownBeforeFade) : 0.0f;
}

}  // namespace

engine::Routine SceneManagementController::executeFadeInToAnotherScene(engine::Ref<engine::GameObject> transition,
                                                                       float time) {
    // The name is copied before the first wait, so the later lookup does not depend on the door
    // object still being there.
    std::string door = transition ? transition->name() : std::string();
    float hold = fadeHoldFor(transition.get(), time);
    if (hold > 0) co_await engine::seconds(hold);
    fadeInSystem(true);
    co_await engine::seconds(time - hold);
    const SceneChange* change = sceneChangeFor(door);
    // The screen is already dark at this point and stays so, which makes a missing table entry
    // visible as a black screen with this warning in the log.
    if (!change) {
        engine().log().warning("SceneManagementController: door \"" + door + "\" leads to no scene");
        co_return;
    }
    if (change->scene.empty()) co_return;
    std::string scene(change->scene);
    if (game) {
        // Written before the load because the next scene's start() restores its confiner from this
        // name. Door "P3", for example, stores "Confiner 1" and loads kRoomP3.
        game->ConfinerInUse = std::string(change->confiner);
        game->LoadLevel(scene);
    } else {
        engine().loadScene(scene);
    }
}

// Moves the player while the screen is dark, then switches the confiner, saves and clears the
// screen. With a time of 3 the whole passage takes about 3.5 seconds.
engine::Routine SceneManagementController::executeFadeInTheSameScene(engine::Ref<engine::GameObject> transition,
                                                                     float time) {
    std::string door = transition ? transition->name() : std::string();
    float hold = fadeHoldFor(transition.get(), time);
    if (hold > 0) co_await engine::seconds(hold);
    fadeInSystem(true);
    co_await engine::seconds(time - hold);

    if (game) {
        if (PlayerController* player = game->player.get()) {
            // RespawnPosition was set by transitionInScene() before this routine began; the move
            // only reads it.
            player->transform().setPosition(engine::Vec3{game->RespawnPosition, 0});
            // Arrived: no walking back to the target tapped before the passage.
            game->resetPlayerPosition();
            // Seen as it fades back in: no pan across the level from the door.
            if (FollowCameraHandler* camera = game->followCameraHandler.get()) camera->cutToTarget();
        } else
            engine().log().warning("SceneManagementController: no player to move through \"" + door + "\"");
        if (ParallaxController* p = game->parallax.get()) startRoutine(p->delayPositionParallax(0.1f));
    }
    if (ConfinerController* c = confiner.get()) {
        // A negative index leaves the confiner unchanged. The name is copied to the hub either
        // way, ahead of the save below.
        if (int index = inSceneConfinerFor(engine().activeSceneName(), door); index >= 0) c->applyConfinerAt(index);
        if (game) game->ConfinerInUse = c->ConfinerInUse;
    }
    if (game) game->Savegame();
    // Gives the moved camera and background half a second in the dark before the picture returns.
    co_await engine::seconds(0.5f);

    fadeInSystem(false);
    isInTransition = false;
}

// --- level gates ---

namespace {
// An empty reference is skipped, so a scene without these objects can still call the gate methods.
void show(engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->setActive(on);
}
}  // namespace

void SceneManagementController::unlockArmoredDoor(const std::string& armoredDoor) {
    ScenarioData* gates = game ? game->scenarioData.get() : nullptr;
    // Only these three exact names pass; any other leaves the gates and the terminal untouched.
    if (armoredDoor != "ArmoredDoor1" && armoredDoor != "ArmoredDoor2" && armoredDoor != "ArmoredDoor3") return;
    if (gates) gates->authorizeArmoredDoor(armoredDoor);
    // The terminal changes even when there is no scenario data to record the authorization.
    if (armoredDoor == "ArmoredDoor2") {
        // The sabotaged terminal goes dark the moment its equipment blows.
        show(TerminalOn, false);
        show(TerminalOff, true);
    }
}

void SceneManagementController::updateDoorLights() {
    if (engine().activeSceneName() != scenes::kMainCorridor) return;
    // A missing hub or missing scenario data counts as locked, so the off light shows.
    bool open = game && game->scenarioData && game->scenarioData->P3_Lab;
    show(P3LightOn, open);
    show(P3LightOff, !open);
}

// Remembers a visit to the machine room across scenes. Starting there sets the flag; the next
// start in the server corridor applies the confiner at position 3, the same one its door "S3"
// uses, and clears the flag so that it takes effect once.
void SceneManagementController::verifyConfinerAtServerRoom() {
    if (!game) return;
    const std::string& scene = engine().activeSceneName();
    if (scene == scenes::kServerCorridor && game->needToChangeConfinerOnServerRoom) {
        if (ConfinerController* c = confiner.get()) {
            c->applyConfinerAt(3);
            game->ConfinerInUse = c->ConfinerInUse;
        }
        game->needToChangeConfinerOnServerRoom = false;
    } else if (scene == scenes::kMachineRoom) {
        game->needToChangeConfinerOnServerRoom = true;
    }
}

void SceneManagementController::reloadEnemyList() {
    // Emptied first so that a repeated call does not list an enemy twice.
    ListOfEnemies.clear();
    for (EnemyController* e : engine().findAll<EnemyController>()) ListOfEnemies.emplace_back(e);
}

void SceneManagementController::respawnEnemies() {
    // One wait serves all enemies: calls made while it runs are dropped, and an enemy that falls
    // in that time is still picked up when the wait ends.
    if (ListOfEnemies.empty() || CoroutineIsRunning) return;
    startRoutine(delayRespawnEnemy(5));
}

engine::Routine SceneManagementController::delayRespawnEnemy(float time) {
    CoroutineIsRunning = true;
    co_await engine::seconds(time);
    for (const engine::Ref<EnemyController>& ref : ListOfEnemies) {
        EnemyController* enemy = ref.get();
        // Enemies that are still active keep their place and state.
        if (!enemy || enemy->gameObject().activeSelf()) continue;
        enemy->gameObject().setActive(true);
        auto* hack = enemy->getComponent<EnemyHackController>();
        // Without an EnemyHackController there is no stored start position, so the enemy comes
        // back where it was.
        if (!hack) continue;
        enemy->transform().setPosition(engine::Vec3{hack->initialPosition, 0});
        // A hacked enemy returns as an ordinary one, with both flags cleared and its patrol
        // allowed again.
        if (hack->enemyHacked) {
            hack->enemyHacked = hack->enemyWasHacked = false;
            enemy->canPatrol = true;
        }
    }
    CoroutineIsRunning = false;
}

void SceneManagementController::restartLevel(float time) {
    // The hub supplies the routine, but it is started on this component.
    if (game) startRoutine(game->RestartLevel(time));
}

// --- menu panels ---

MenuHandler* SceneManagementController::menuHandler() {
    // Looked up afresh on each call; the result is null on an object without a MenuHandler, so
    // callers test it.
    menu = getComponent<MenuHandler>();
    return menu.get();
}

void SceneManagementController::startMenuSelection() {
    if (currentPanel == WhatPanel::Menu) menuHandler();
}

void SceneManagementController::startCredits() {
    // Credits open only from the main panel.
    if (currentPanel != WhatPanel::Menu) return;
    if (auto* m = menuHandler()) m->showSelectionCredits();
    currentPanel = WhatPanel::Credits;
}

void SceneManagementController::startConfig() {
    if (currentPanel != WhatPanel::Menu && currentPanel != WhatPanel::LanguageConfig) return;
    // Noted before currentPanel is overwritten, because the language is saved only when the player
    // comes back from the language panel.
    bool fromLanguage = currentPanel == WhatPanel::LanguageConfig;
    if (auto* m = menuHandler()) m->showSelectionConfig();
    currentPanel = WhatPanel::Config;
    if (fromLanguage && game) game->saveLanguage();
}

void SceneManagementController::startLanguageConfig() {
    if (currentPanel != WhatPanel::Config) return;
    if (auto* m = menuHandler()) m->showSelectionLanguageConfig();
    currentPanel = WhatPanel::LanguageConfig;
    // Comes after the panel is shown, so the buttons reflect the current language setting each
    // time it opens.
    if (languageButtonHandler) languageButtonHandler->updateButtonImageStatus();
}

// Goes back one level. Credits and Config share the ending that shows the main panel, with the
// volumes saved on leaving Config. LanguageConfig leads to Config instead and returns before that
// ending.
void SceneManagementController::returnByButtonOnMenu() {
    switch (currentPanel) {
        case WhatPanel::Menu: return;
        case WhatPanel::Credits:
            engine().log().info("CLICOU NO BOTÃO DE RETORNAR");
            break;
        case WhatPanel::Config:
            if (game) game->saveSoundsInformation();
            break;
        case WhatPanel::LanguageConfig:
            if (auto* m = menuHandler()) m->showSelectionConfig();
            currentPanel = WhatPanel::Config;
            return;
    }
    if (auto* m = menuHandler()) m->showMenuSelection();
    currentPanel = WhatPanel::Menu;
}

void SceneManagementController::quitGame() {
    // The hub handles quitting when there is one; otherwise the engine is closed directly.
    if (game) game->QuitGame();
    else engine().quit();
}

// Handles the Escape key by place: in the menu it depends on the open panel, elsewhere it asks for
// the pause window.
void SceneManagementController::returnHandler() {
    if (!engine().input().keyDown(engine::Key::Escape)) return;
    if (inMenu()) {
        switch (currentPanel) {
            case WhatPanel::Menu:
                // Back on the new-game question answers no; it does not leave the game.
                if (auto* slot = getComponent<SaveSlotButtons>(); slot && slot->isAsking()) {
                    slot->cancelNewGame();
                    return;
                }
                quitGame();
                return;
            case WhatPanel::Credits: break;
            case WhatPanel::Config:
                if (game) {
                    // Lives until the end of this block, so both saves fall within one settings
                    // batch.
                    engine::Settings::Batch once(engine().settings());
                    game->saveSoundsInformation();
                    game->saveLanguage();
                }
                break;
            // Escape is ignored on the language panel, which stays open.
            case WhatPanel::LanguageConfig: return;
        }
        if (auto* m = menuHandler()) m->showMenuSelection();
        currentPanel = WhatPanel::Menu;
        return;
    }
    if (game && !game->GameIsPaused && pause) pause->showPauseWindow();
    // showPauseWindow() refuses to open in this scene, so Escape here leads straight back to the
    // menu.
    if (engine().activeSceneName() == scenes::kIntroNewGame) engine().loadScene(scenes::kMenu);
}

}  // namespace game
