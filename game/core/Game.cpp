/*
 * Holds the progress, settings and references that the rest of the game shares, and passes calls
 * between its parts. Components find the hub by name and put themselves into its references, as
 * ShakeCamera and ParallaxController do; the methods here then forward to them, and answer with an
 * empty value such as zero, false or null when one is absent. awake sees to it that a single hub
 * lives on across scene loads, update does the small per-frame work, and routines carry the
 * delays. Progress goes through GameData and SaveSystem, volumes and language through the engine's
 * settings.
 */
#include "game/core/Game.hpp"

#include <cstdio>
#include <filesystem>

#include "engine/core/Engine.hpp"
#include "engine/core/RefCodec.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/storage/Platform.hpp"
#include "engine/ui/Text.hpp"
#include "game/camera/FollowCameraHandler.hpp"
#include "game/camera/ParallaxController.hpp"
#include "game/camera/ShakeCamera.hpp"
#include "game/core/GameData.hpp"
#include "game/core/NamedAccess.hpp"
#include "game/core/SaveSystem.hpp"
#include "game/core/ScenarioData.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/dialogue/InfoTextManager.hpp"
#include "game/finale/ForeverRunController.hpp"
#include "game/finale/ForeverRunParticleController.hpp"
#include "game/input/InputController.hpp"
#include "game/minigames/MinigameManagement.hpp"
#include "game/minigames/ObjMovement.hpp"
#include "game/minigames/Puzzle.hpp"
#include "game/player/HackAttackController.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerHealthController.hpp"
#include "game/room/PlayerMovement.hpp"
#include "game/scenes/PauseHandler.hpp"
#include "game/scenes/SceneManagementController.hpp"
#include "game/scenes/SceneNames.hpp"
#include "game/scenes/TransitionObject.hpp"

namespace game {

ENGINE_REGISTER_COMPONENT(Game)

namespace {
// Content and scripts pass one argument: the shake's intensity and time come as a vector.
void startShakeCamera(Game& game, engine::Vec2 intensityAndTime) {
    game.StartshakeCamera(intensityAndTime.x, intensityAndTime.y);
}

// A save record from a file (a name alone is looked for in the data folder), loaded into the hub
// as a continue would load the slot. A file that cannot be read leaves the hub as it was.
void loadSaveFile(Game& game, const std::string& file) {
    engine::Engine& e = game.engine();
    std::filesystem::path path = file;
    if (path.is_relative()) path = e.platform().dataDir() / path;
    std::string bytes, error;
    if (!engine::readFile(path, bytes, 64 * 1024)) {
        e.log().warning("Loadsave: cannot read " + path.string());
        return;
    }
    auto data = GameData::fromStream(bytes, error);
    // `data` is tested first, so isValid is asked only of a record that was parsed. Both steps
    // report into the same `error`, which the warning prints.
    if (!data || !data->isValid(&error)) {
        e.log().warning("Loadsave: " + path.string() + " is no save of this game (" + error + ")");
        return;
    }
    game.Loadsave(*data);
}
}  // namespace

// The strings are the names these members are registered under, so renaming one also means
// changing the content and scripts that use it. "StartshakeCamera" and "Loadsave" go to the free
// functions above, whose single argument differs from what the methods take.
void Game::describe(engine::TypeBuilder<Game>& type) {
    type.field("PlayerRespawn", &Game::PlayerRespawn)
        .field("ParticlePlayerRespawn", &Game::ParticlePlayerRespawn)
        .field("gameLanguage", &Game::gameLanguage)
        .field("GameIsPaused", &Game::GameIsPaused)
        .field("gameScenes", &Game::gameScenes)
        .field("ConfinerInUse", &Game::ConfinerInUse)
        .field("foreverRunSystemActivated", &Game::foreverRunSystemActivated)
        .field("defaultRespawnPosition", &Game::defaultRespawnPosition)
        .field("RespawnPosition", &Game::RespawnPosition)
        .field("clicked", &Game::clicked)
        .field("hackLVL", &Game::hackLVL)
        .field("securityLVL", &Game::securityLVL)
        .field("InitialdialogueWasExecuted", &Game::InitialdialogueWasExecuted)
        .field("InitialPhase02dialogueWasExecuted", &Game::InitialPhase02dialogueWasExecuted)
        .field("minigame1WasCompleted", &Game::minigame1WasCompleted)
        .field("minigame2WasCompleted", &Game::minigame2WasCompleted)
        .field("needToChangeConfinerOnServerRoom", &Game::needToChangeConfinerOnServerRoom)
        .field("MatrixCoin", &Game::MatrixCoin)
        .field("MusicVolume", &Game::MusicVolume)
        .field("EffectsVolume", &Game::EffectsVolume)
        .field("refresh", &Game::refresh)
        .field("avgFramerate", &Game::avgFramerate)
        .field("actionScenarioObject", &Game::actionScenarioObject)
        .field("ObjectClicked", &Game::ObjectClicked)
        .field("generalObjectClicked", &Game::generalObjectClicked)
        .field("player", &Game::player)
        .field("inputController", &Game::inputController)
        .field("realWorldPlayer", &Game::realWorldPlayer)
        // what the hub answers, for scripts
        .readable("LevelActiveName", &Game::LevelActiveName)
        .readable("CheckInputBack", &Game::CheckInputBack)
        .readable("playerPosition", &Game::playerPosition)
        .readable("ParticleplayerPosition", &Game::ParticleplayerPosition)
        .readable("getPlayerRespawnPosition", &Game::getPlayerRespawnPosition)
        .readable("getDoubleClickStatus", &Game::getDoubleClickStatus)
        .readable("detectClickHandler", &Game::detectClickHandler)
        .readable("getClickToMove", &Game::getClickToMove)
        .readable("IsclickedActionObject", &Game::IsclickedActionObject)
        .readable("isPlayerMoving", &Game::isPlayerMoving)
        .readable("canPlayerMove", &Game::canPlayerMove)
        .readable("isPlayerInRunningMode", &Game::isPlayerInRunningMode)
        .readable("isPlayerHiding", &Game::isPlayerHiding)
        .readable("isPlayerDead", &Game::isPlayerDead)
        .readable("isForeverRunActive", &Game::isForeverRunActive)
        .readable("getHackLevel", &Game::getHackLevel)
        .readable("isDialogueExecuting", &Game::isDialogueExecuting)
        .readable("isInfoTextShowing", &Game::isInfoTextShowing)
        .readable("isMinigameRunning", &Game::isMinigameRunning)
        .readable("verifyLanguageArchive", &Game::verifyLanguageArchive)
        // scene, level and respawn
        .operation("RestartLevel", &Game::RestartLevel)
        .operation("setTransition", &Game::setTransition)
        .operation("setPlayerRespawnPosition", &Game::setPlayerRespawnPosition)
        .operation("InstantiatePlayerOnScene", &Game::InstantiatePlayerOnScene)
        .operation("InstantiateParticlePlayerOnScene", &Game::InstantiateParticlePlayerOnScene)
        // the interpreter's state
        .operation("clickPosition", &Game::clickPosition)
        .operation("enemyHackedClickPosition", &Game::enemyHackedClickPosition)
        .operation("resetEnemyClickPosition", &Game::resetEnemyClickPosition)
        .operation("scenarioObjectClicked", &Game::scenarioObjectClicked)
        .operation("scenarioActionObjectSelected", &Game::scenarioActionObjectSelected)
        .operation("scenarioGeneralObjectClicked", &Game::scenarioGeneralObjectClicked)
        .operation("StartClickStatus", &Game::StartClickStatus)
        // abilities, runner, camera
        .operation("setHackPlayerStats", &Game::setHackPlayerStats)
        .operation("setSecurityPlayerStats", &Game::setSecurityPlayerStats)
        .operation("ActivateForeverRunSystem", &Game::ActivateForeverRunSystem)
        .operation("foreverRunExecuteJump", &Game::foreverRunExecuteJump)
        .operation("foreverRunExecuteSlide", &Game::foreverRunExecuteSlide)
        .operation("StartshakeCamera", &startShakeCamera)
        .operation("changeGameobjectFollowCamera", &Game::changeGameobjectFollowCamera)
        .operation("Loadsave", &loadSaveFile)
        .operation("resetPlayerPosition", &Game::resetPlayerPosition)
        .operation("setDoubleClickStatus", &Game::setDoubleClickStatus)
        .operation("setStopClickToMove", &Game::setStopClickToMove)
        .operation("resetScenarioActionObject", &Game::resetScenarioActionObject)
        .operation("resetScenarioObject", &Game::resetScenarioObject)
        .operation("setPlayerMovement", &Game::setPlayerMovement)
        .operation("authorizeShowTextOnScreen", &Game::authorizeShowTextOnScreen)
        .operation("setPlayerMovementInPlayerRealWorld", &Game::setPlayerMovementInPlayerRealWorld)
        .operation("resetRealWorldPlayerPosition", &Game::resetRealWorldPlayerPosition)
        .operation("playerRunningMode", &Game::playerRunningMode)
        .operation("exitHackMode", &Game::exitHackMode)
        .operation("playerHidingMode", &Game::playerHidingMode)
        .operation("getplayerHackAndSecurityStats", &Game::getplayerHackAndSecurityStats)
        .operation("updateLifeInfoOnScreen", &Game::updateLifeInfoOnScreen)
        .operation("LoadLevel", &Game::LoadLevel)
        .operation("QuitGame", &Game::QuitGame)
        .operation("PauseGame", &Game::PauseGame)
        .operation("ResumeGame", &Game::ResumeGame)
        .operation("resetGameClass", &Game::resetGameClass)
        .operation("Savegame", &Game::Savegame)
        .operation("loadGame", &Game::loadGame)
        .operation("saveSoundsInformation", &Game::saveSoundsInformation)
        .operation("loadSoundsInformation", &Game::loadSoundsInformation)
        .operation("saveLanguage", &Game::saveLanguage)
        .operation("loadLanguage", &Game::loadLanguage)
        .operation("verifyLanguageFirstTime", &Game::verifyLanguageFirstTime)
        .operation("resetSoundInformation", &Game::resetSoundInformation)
        .operation("defaultRespawnPositionHandler", &Game::defaultRespawnPositionHandler)
        .operation("updateDialogueRepeatedInfo", &Game::updateDialogueRepeatedInfo)
        .operation("updateFPSInfoOnScreen", &Game::updateFPSInfoOnScreen)
        .operation("startMinigame", &Game::startMinigame)
        .operation("CheckGameStatus", &Game::CheckGameStatus);
}

// The lookup goes by object name, so the hub must sit on an object called "Game". The result is
// null when there is no such object or it carries no hub, and callers have to test for that.
Game* Game::find(engine::Engine& e) {
    engine::GameObject* o = e.find("Game");
    return o ? o->getComponent<Game>() : nullptr;
}

void Game::awake() {
    engine::Engine& e = engine();
    e.time().setTargetFrameRate(60);
    // A hub is a copy when another one already lives across scene loads; the first one stays.
    for (std::size_t i = 0; i < e.rootCount(); ++i) {
        engine::GameObject& r = e.root(i);
        // Skips this object itself, roots that will go with their scene, and roots already
        // removed. Only a kept root with a hub that is not itself a copy makes this one the copy.
        if (&r == &gameObject() || !r.keptAcrossLoads() || r.isRemoved()) continue;
        if (Game* other = r.getComponent<Game>(); other && !other->isCopy_) {
            isCopy_ = true;
            // The copy goes at once, so that a lookup of "Game" never finds it.
            e.destroyNow(gameObject());
            // Leaving here keeps the copy from being marked as kept across loads and from reading
            // the settings.
            return;
        }
    }
    // This is the mark that the loop above looks for when a later scene brings its own hub.
    e.keepAcrossLoads(gameObject());
    loadSoundsInformation();
    scenarioData = getComponent<ScenarioData>();
}

void Game::update() {
    if (isCopy_) return;
    played_ = true;
    if (engine().focusLost()) onWindowFocusLost();
    updateLifeInfoOnScreen();
    mirrorObjectClicked();
    StartClickStatus();
}

// --- scene and level ---

const std::string& Game::LevelActiveName() const { return engine().activeSceneName(); }

void Game::LoadLevel(const std::string& level) { engine().loadScene(level); }

// The wait is in real seconds, not the game seconds the other routines use, so a time scale of 0
// does not hold it up. The scene name is read after the wait: whichever scene is active by then is
// the one loaded again.
engine::Routine Game::RestartLevel(float num) {
    co_await engine::realSeconds(num);
    engine().loadScene(engine().activeSceneName());
}

void Game::QuitGame() { engine().quit(); }

bool Game::CheckInputBack() const { return engine().input().keyDown(engine::Key::Escape); }

// Sets the default and the current respawn point together, but only in this one scene; anywhere
// else both keep their values.
void Game::defaultRespawnPositionHandler() {
    if (LevelActiveName() != "MatrixFase01-Parte2-CorredorPrincipal-Escritorio") return;
    defaultRespawnPosition = RespawnPosition = {12.09f, 6.26f};
}

void Game::InstantiatePlayerOnScene(engine::Vec2 position) {
    engine().instantiate(PlayerRespawn, {position.x, position.y, 0});
}

void Game::InstantiateParticlePlayerOnScene(engine::Vec3 position) {
    engine().instantiate(ParticlePlayerRespawn, position);
}

void Game::updateFPSInfoOnScreen() {
    // The call that finds the text object does nothing more, so the number first appears one call
    // later. While there is no such object, each call searches again.
    if (!testText) {
        testText = engine().find("FPSText");
        return;
    }
    float dt = engine().time().smoothDeltaTime();
    // The timer runs down from `refresh`, and the rate is taken on the call that brings it to 0 or
    // below; the next call only refills it. The shown number therefore holds still for about
    // `refresh` seconds. The fraction is cut off: a frame of 0.03 s gives 33.3, shown as 33. The
    // test on dt avoids dividing by zero.
    if (timer > 0) timer -= dt;
    else timer = refresh;
    if (timer <= 0 && dt > 0) avgFramerate = float(int(1.0f / dt));
    if (auto* t = testText->getComponent<engine::Text>()) {
        std::string s = display;
        // `display` has to contain the marker "{0}"; its three characters are replaced by the
        // number.
        s.replace(s.find("{0}"), 3, std::to_string(int(avgFramerate)));
        t->setText(s);
    }
}

// --- camera, parallax and doors ---

void Game::StartshakeCamera(float intensity, float time) {
    // If no ShakeCamera has registered itself, the request is dropped without a message.
    if (ShakeCamera* s = shakeCamera.get()) s->ActivateshakeCamera(intensity, time);
}

void Game::changeGameobjectFollowCamera(engine::GameObject* obj) {
    if (FollowCameraHandler* f = followCameraHandler.get()) f->changeGameObjectToFollow(obj);
}

// Lets the door decide which kind of move this is: true from its getInformationAboutTransition
// leads to another level, false to another place in the same scene. Without a scene controller
// nothing happens and nothing is logged, while an object that is no door gives a warning.
void Game::setTransition(engine::GameObject& Transition) {
    SceneManagementController* scene = SceneManagement.get();
    if (!scene) return;
    TransitionObject* door = Transition.getComponent<TransitionObject>();
    if (!door) {
        engine().log().warning("setTransition: \"" + Transition.path() + "\" has no TransitionObject");
        return;
    }
    if (door->getInformationAboutTransition()) scene->transitionBetweenLevels(Transition);
    else scene->transitionInScene(Transition);
}

// --- click status ---

bool Game::detectClickHandler() const { return engine().input().pointerDown(); }

void Game::StartClickStatus() {
    if (detectClickHandler()) startRoutine(delayClickStatus(0.5f));
}

engine::Routine Game::delayClickStatus(float time) {
    clicked = true;
    co_await engine::seconds(time);
    clicked = false;
}

// Can only set the flags; resetGameClass clears them. Any other string is ignored, and case
// counts: the first key has a capital D in "Dialogue", unlike the field it sets.
void Game::updateDialogueRepeatedInfo(const std::string& info) {
    if (info == "InitialDialogueWasExecuted") InitialdialogueWasExecuted = true;
    else if (info == "InitialPhase02dialogueWasExecuted") InitialPhase02dialogueWasExecuted = true;
}

// --- dialogue and info texts ---

bool Game::isDialogueExecuting() const { return dialogueManager && dialogueManager->dialogueIsExecuting; }

bool Game::isInfoTextShowing() const { return textManager && textManager->isAnyTextActive(); }

void Game::authorizeShowTextOnScreen() {
    // The manager is looked up by object name here, not through `textManager`, so this works
    // before that reference is set.
    if (engine::GameObject* o = engine().find("InfoTextManager"))
        if (auto* m = o->getComponent<InfoTextManager>()) m->canShowText = true;
}

// --- the room's walker ---

void Game::setPlayerMovementInPlayerRealWorld(bool flag) {
    if (PlayerMovement* walker = realWorldPlayer.get()) walker->isMoving = flag;
}

// Without a walker the answer is (0, 0), which looks the same as a walker standing at the origin.
// Code that must tell the two apart has to test `realWorldPlayer` itself.
engine::Vec2 Game::RealWorldplayerPosition() const {
    const PlayerMovement* walker = realWorldPlayer.get();
    return walker ? walker->transform().position().xy() : engine::Vec2{};
}

// Makes the walker's present position both the interpreter's click position and the walker's own
// earlier one, so the two agree and no old click is left over. The walker is tested first because
// the position would otherwise come back as (0, 0) and be stored as a click there.
void Game::resetRealWorldPlayerPosition() {
    PlayerMovement* walker = realWorldPlayer.get();
    if (!walker) return;
    engine::Vec2 here = RealWorldplayerPosition();
    if (InputController* in = inputController.get()) in->clickPosition = here;
    walker->clickPositionBefore = here;
}

// --- the tap interpreter and the player ---

engine::Vec2 Game::clickPosition() {
    // With no interpreter the answer is (0, 0), the same as a click at the origin. The three
    // methods below follow the same rule.
    InputController* in = inputController.get();
    return in ? in->ClickPositionToMove() : engine::Vec2{};
}

engine::Vec2 Game::enemyHackedClickPosition() {
    InputController* in = inputController.get();
    return in ? in->ClickEnemyPositionToMove() : engine::Vec2{};
}

engine::Vec2 Game::foreverRunParticleClickPosition() {
    InputController* in = inputController.get();
    return in ? in->InputOnForeverRunParticle().xy() : engine::Vec2{};
}

engine::Vec2 Game::resetEnemyClickPosition(const engine::GameObject& enemy) {
    InputController* in = inputController.get();
    return in ? in->resetEnemyClickPosition(enemy) : engine::Vec2{};
}

// The same as resetRealWorldPlayerPosition, but for the player of the other scenes: the click
// position and the player's earlier one both become the place where the player stands. Without a
// player neither is touched.
void Game::resetPlayerPosition() {
    PlayerController* p = player.get();
    if (!p) return;
    engine::Vec2 here = playerPosition();
    if (InputController* in = inputController.get()) in->clickPosition = here;
    p->clickPositionBefore = here;
}

bool Game::getDoubleClickStatus() const { return inputController && inputController->getDoubleClickStatus(); }

void Game::setDoubleClickStatus(bool flag) {
    if (InputController* in = inputController.get()) in->setDoubleClickStatus(flag);
}

bool Game::getClickToMove() const { return inputController && inputController->canClickToMove(); }

void Game::setStopClickToMove(bool flag) {
    if (InputController* in = inputController.get()) in->setStopClickToMove(flag);
}

// Returns what the interpreter has selected now and remembers it in `ObjectClicked`. When nothing
// is selected it returns null but leaves the remembered object alone; clearing that is left to
// mirrorObjectClicked.
engine::GameObject* Game::scenarioObjectClicked() {
    InputController* in = inputController.get();
    engine::GameObject* selected = in ? in->selectedGameObject.get() : nullptr;
    // Asked several times a frame: the reference is taken again only for a new selection.
    if (selected && ObjectClicked.get() != selected) ObjectClicked = selected;
    return selected;
}

void Game::mirrorObjectClicked() {
    const std::string& scene = LevelActiveName();
    // Empty whenever the interpreter has no selection.
    if (scene == scenes::kMenu || scene == scenes::kFinale) return;
    engine::GameObject* selected = scenarioObjectClicked();
    // After the call above the two differ only when nothing is selected, so this line is what
    // empties `ObjectClicked`. In the menu and the finale the method has already returned, and the
    // last value stays.
    if (ObjectClicked.get() != selected) ObjectClicked = selected;
}

bool Game::IsclickedActionObject() const {
    const InputController* in = inputController.get();
    const engine::GameObject* selected = in ? in->selectedGameObject.get() : nullptr;
    return selected && (selected->compareTag("ActionObject") || selected->compareTag("ActionObjectPuzzle"));
}

engine::GameObject* Game::scenarioActionObjectSelected() {
    if (!IsclickedActionObject()) return nullptr;
    // `inputController` needs no test here: IsclickedActionObject is true only when the
    // interpreter and its selection both exist.
    actionScenarioObject = inputController->selectedGameObject;
    return actionScenarioObject.get();
}

// The interpreter has one selection, shared by action objects and ordinary ones, so this drops it
// whatever its kind. Only the hub's own reference differs from resetScenarioObject, which leaves
// `actionScenarioObject` as it was.
void Game::resetScenarioActionObject() {
    if (InputController* in = inputController.get()) {
        in->selectedGameObject.reset();
        in->NameOfGameObject.clear();
    }
    actionScenarioObject.reset();
}

void Game::resetScenarioObject() {
    if (InputController* in = inputController.get()) {
        in->selectedGameObject.reset();
        in->NameOfGameObject.clear();
    }
    ObjectClicked.reset();
}

// Null unless the interpreter reports a general click. In that case `generalObjectClicked` keeps
// the object from the last one, so use the returned value to learn about the present click. The
// interpreter's flag is read here but not cleared.
engine::GameObject* Game::scenarioGeneralObjectClicked() {
    InputController* in = inputController.get();
    if (!in || !in->generalObjectWasClicked) return nullptr;
    generalObjectClicked = in->GeneralGameObject;
    return generalObjectClicked.get();
}

engine::Vec2 Game::playerPosition() const {
    return player ? player->transform().position().xy() : engine::Vec2{};
}

// Read from the physics body, not the transform, and (0, 0) when either the particle player or its
// body is absent.
engine::Vec2 Game::ParticleplayerPosition() const {
    const ForeverRunParticleController* p = particlePlayer.get();
    const engine::Rigidbody2D* body = p ? p->rb.get() : nullptr;
    return body ? body->position() : engine::Vec2{};
}

bool Game::isPlayerMoving() const { return player && player->checkIfPlayerIsMoving(); }

void Game::setPlayerMovement(bool flag) {
    if (PlayerController* p = player.get()) p->canMove = flag;
}

bool Game::canPlayerMove() const { return player && player->canMove; }

void Game::playerRunningMode() {
    if (PlayerController* p = player.get()) p->switchRunning();
}

bool Game::isPlayerInRunningMode() const { return player && player->isRunning; }

bool Game::isPlayerHiding() const { return player && player->Hiding; }

void Game::playerHidingMode() {
    PlayerController* p = player.get();
    if (!p) return;
    // Done before the mode changes, so that the player goes into hiding with the click position at
    // the player's own place and not at an earlier target.
    resetPlayerPosition();
    p->setHidingMode();
}

// False also means that there is no player or no health component, so it does not prove that a
// living player exists.
bool Game::isPlayerDead() const { return player && player->health && player->health->isPlayerDead(); }

// Answers from the run controller on the player, not from the hub's own
// `foreverRunSystemActivated`.
bool Game::isForeverRunActive() const { return player && player->foreverRun && player->foreverRun->foreverRunSystem; }

void Game::foreverRunExecuteJump() {
    if (ForeverRunController* run = player ? player->foreverRun.get() : nullptr) run->jump();
}

void Game::foreverRunExecuteSlide() {
    if (ForeverRunController* run = player ? player->foreverRun.get() : nullptr) run->slide();
}

void Game::exitHackMode() {
    if (PlayerController* p = player.get())
        if (HackAttackController* h = p->hackAttackController.get()) h->ExitHackMode();
}

// This is the player's copy of the level, not the hub's `hackLVL`. The two can differ until
// getplayerHackAndSecurityStats has copied the hub's values over.
HackLevel Game::getHackLevel() const { return player ? player->hackLVL : HackLevel::Level_0; }

// Copies from the hub to the player, in spite of its name. Levels restored or reset in the hub
// reach an existing player only through such a copy.
void Game::getplayerHackAndSecurityStats() {
    PlayerController* p = player.get();
    if (!p) return;
    p->hackLVL = hackLVL;
    p->securityLVL = securityLVL;
}

void Game::updateLifeInfoOnScreen() {
    // Without a player there is no life to show: scenes without one (the room, the prologue)
    // are not searched every frame for a readout they do not have.
    PlayerController* p = player.get();
    if (!p || !p->health) return;
    // The search by name runs only while the reference is empty; once found, the object is used
    // until it goes.
    if (!LifeText && LevelActiveName() != scenes::kMenu) LifeText = engine().find("Life");
    engine::GameObject* text = LifeText.get();
    if (!text) return;
    // The readout's text component is looked for again only on another object, or once it went.
    engine::Text* t = lifeText_.get();
    if (!t || t->isRemoved() || &t->gameObject() != text) {
        t = text->getComponent<engine::Text>();
        lifeText_ = t;
    }
    if (!t) return;
    // Formatted only when the number changed: the readout is looked at every frame.
    if (p->health->Life == lifeShown_ && t == lifeTextShown_ && t->text() == lifeLine_) return;
    lifeShown_ = p->health->Life;
    lifeTextShown_ = t;
    // Large enough for any 32-bit int: "Life: " takes 6 characters, the longest number 11 with its
    // sign, and the end mark 1, which makes 18.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "Life: %d", p->health->Life);
    lifeLine_ = buffer;
    if (t->text() != lifeLine_) t->setText(lifeLine_);
}

// --- the blueprint minigames ---

bool Game::isMinigameRunning() const { return minigame && minigame->minigameIsRunning; }

void Game::startMinigame(int number) { startRoutine(delayStartMinigame(number)); }

engine::Routine Game::delayStartMinigame(int number) {
    co_await engine::seconds(1);
    // The manager is fetched after the wait, not before, because it may have gone with its scene
    // during that second.
    if (MinigameManagement* m = minigame.get()) m->startMinigame(number);
}

// Ends the running minigame once no puzzle in the list is unsolved. Empty references are passed
// over, so a puzzle that has been removed does not hold up the ending.
void Game::CheckGameStatus() {
    MinigameManagement* m = minigame.get();
    if (!m || !m->minigameIsRunning) return;
    for (const engine::Ref<Puzzle>& p : m->puzzles)
        if (p && !p->puzzleSolved) return;
    startRoutine(delayExitingMinigame());
}

// The minigame still counts as running during the 2 seconds, so isMinigameRunning stays true until
// the flag falls here. The list is emptied with it, so that the old puzzles are not counted in a
// later check.
engine::Routine Game::delayExitingMinigame() {
    co_await engine::seconds(2);
    if (MinigameManagement* m = minigame.get()) {
        m->minigameIsRunning = false;
        m->puzzles.clear();
    }
}

void Game::SetCurrentSelectObj(ObjMovement* value) {
    currentSelectedObj = value;
    previousSelectedObj = value;
}

ObjMovement* Game::getCurrentSelectedObj() const { return currentSelectedObj.get(); }
ObjMovement* Game::getPreviousSelectedObj() const { return previousSelectedObj.get(); }

// --- pause and progress ---

void Game::PauseGame() {
    // The flag and the time scale change together, and a second call does nothing. At scale 0 game
    // time stands still, so routines waiting on engine::seconds wait until the game resumes.
    if (GameIsPaused) return;
    GameIsPaused = true;
    engine().time().setTimeScale(0);
}

void Game::ResumeGame() {
    // Without a pause the time scale is left alone. After one it becomes exactly 1, whatever it
    // was before the pause.
    if (!GameIsPaused) return;
    GameIsPaused = false;
    engine().time().setTimeScale(1);
}

void Game::onWindowFocusLost() {
    // A phone may end an app in the background without a word, and a desktop player may close
    // the window from the taskbar: what was played is kept, and the game waits for the player.
    if (SceneManagementController* scene = SceneManagement.get())
        if (PauseHandler* pause = scene->getComponent<PauseHandler>()) pause->showPauseWindow();
    // Does not depend on the pause window: the game is saved even when there is no scene
    // controller or pause handler. Scenes for which savesAtSceneStart is false write nothing, so
    // the stored save stays as it was.
    if (scenes::savesAtSceneStart(LevelActiveName())) Savegame();
}

// Puts progress back to a new game's values. Volumes and language are settings, not progress, and
// are left alone. A player already in the scene keeps its own levels until
// getplayerHackAndSecurityStats runs.
void Game::resetGameClass() {
    gameScenes = GameScenes::Menu;
    foreverRunSystemActivated = clicked = needToChangeConfinerOnServerRoom = false;
    InitialdialogueWasExecuted = InitialPhase02dialogueWasExecuted = false;
    minigame1WasCompleted = minigame2WasCompleted = false;
    hackLVL = HackLevel::Level_0;
    securityLVL = SecurityLevel::Level_0;
    RespawnPosition = {-2.72f, -0.55f};
    if (ScenarioData* s = scenarioData.get()) s->resetAll();
}

// --- save game and stored settings ---

void Game::Savegame() {
    engine().log().info("Savou o jogo");
    SaveSystem::saveGame(*this);
}

// No usable save is a normal case here and means a fresh start: progress held in memory is reset,
// not kept. Loadsave differs, since a refused record there changes nothing.
void Game::loadGame() {
    auto data = SaveSystem::loadGame(engine());
    if (data) {
        engine().log().info("Arquivo não é nulo, então carregar a classe Game");
        data->setGameData(*this);
    } else {
        engine().log().info("Arquivo é nulo, então resetar a classe game");
        resetGameClass();
    }
}

void Game::Loadsave(const GameData& data) {
    std::string why;
    // Tested before anything is copied, so a bad record cannot leave the hub half filled.
    // loadSaveFile has made the same test already; this one covers callers that bring a record of
    // their own.
    if (!data.isValid(&why)) {
        engine().log().warning("Loadsave: the record is refused, it holds " + why);
        return;
    }
    data.setGameData(*this);
}

void Game::saveSoundsInformation() {
    // Lives until the end of the function, so both writes below fall inside the one batch.
    engine::Settings::Batch once(engine().settings());
    engine().settings().setFloat(StorageMusicVolume, MusicVolume);
    engine().settings().setFloat(StorageEffectsVolume, EffectsVolume);
}

// Each volume is taken only if its key is stored, so one that was never saved keeps its present
// value instead of some fallback. awake calls this for the hub that stays.
void Game::loadSoundsInformation() {
    auto& s = engine().settings();
    if (s.hasKey(StorageMusicVolume)) MusicVolume = s.getFloat(StorageMusicVolume);
    if (s.hasKey(StorageEffectsVolume)) EffectsVolume = s.getFloat(StorageEffectsVolume);
}

void Game::saveLanguage() {
    // The enumerator's name is stored, not its number. Reordering the languages therefore does not
    // change what a stored setting means, but renaming one does.
    engine().settings().setString(StorageLanguage, engine::enumName(gameLanguage));
    engine().log().info("Savou a lingua do jogo");
}

void Game::loadLanguage() {
    auto& s = engine().settings();
    if (!s.hasKey(StorageLanguage)) return;
    GameLanguage l;
    // An unknown stored name keeps the current language rather than guessing.
    if (engine::enumFromName(s.getString(StorageLanguage), l)) gameLanguage = l;
    engine().log().info("Fez o load da lingua do jogo");
}

bool Game::verifyLanguageArchive() const { return engine().settings().hasKey(StorageLanguage); }

// Picks the language from the system only while none is stored. A system language other than these
// two keeps the current choice. Nothing is written here, so the pick is made anew on each call
// until saveLanguage has stored one.
void Game::verifyLanguageFirstTime() {
    if (!verifyLanguageArchive()) {
        const std::string& system = engine().platform().systemLanguage();
        if (system == "English") gameLanguage = GameLanguage::English;
        else if (system == "Portuguese") gameLanguage = GameLanguage::BrazilianPortuguese;
    }
    engine().log().info("Passou pela verificação da Lingua na primeira vez");
}

// Goes further than its name: the stored language is deleted along with the volumes, so
// verifyLanguageArchive answers false afterwards. The values already in memory stay as they are.
void Game::resetSoundInformation() { engine().settings().deleteAll(); }

}  // namespace game
