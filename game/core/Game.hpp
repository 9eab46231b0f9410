#pragma once
// The hub: the one component that lives for the whole run. It holds the progress that outlives
// a scene, the settings, and weak references to the main controllers of the loaded scene, which
// register themselves; other components reach each other through it.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"
#include "game/player/AbilityLevels.hpp"

namespace engine {
class Text;
}

namespace game {

class ScenarioData;
class SceneManagementController;
class LanguageController;
class GameData;
class ShakeCamera;
class FollowCameraHandler;
class ParallaxController;
class PlayerController;
class InputController;
class DialogueManager;
class InfoTextManager;
class MinigameManagement;
class ObjMovement;
class PlayerMovement;
class ForeverRunParticleController;

class Game : public engine::Component {
public:
    enum class GameScenes {
        Menu, Quarto, Tutorial, CorredorPrincipal, SalaElevador, SalaP3, CorredorServidor, CorredorMaquinas, FaseFinal
    };
    ENGINE_MEMBER_ENUM_NAMES(GameScenes, {"Menu", 0}, {"Quarto", 1}, {"Tutorial", 2}, {"CorredorPrincipal", 3},
                             {"SalaElevador", 4}, {"SalaP3", 5}, {"CorredorServidor", 6}, {"CorredorMaquinas", 7},
                             {"FaseFinal", 8})
    enum class GameLanguage { BrazilianPortuguese, English };
    ENGINE_MEMBER_ENUM_NAMES(GameLanguage, {"BrazilianPortuguese", 0}, {"English", 1})

    // --- templates copied by the hub ---
    std::string PlayerRespawn = "Player";
    std::string ParticlePlayerRespawn = "ParticlePlayer";

    // --- the level gates and the controllers of the loaded scene ---
    engine::Ref<ScenarioData> scenarioData;
    engine::Ref<SceneManagementController> SceneManagement;
    engine::Ref<LanguageController> language;
    engine::Ref<PlayerController> player;
    engine::Ref<InputController> inputController;
    engine::Ref<DialogueManager> dialogueManager;
    engine::Ref<InfoTextManager> textManager;
    engine::Ref<MinigameManagement> minigame;
    /// The walker of the real-world room.
    engine::Ref<PlayerMovement> realWorldPlayer;
    /// The flight stage's particle; registers itself at creation.
    engine::Ref<ForeverRunParticleController> particlePlayer;

    // --- camera, parallax and doors ---
    engine::Ref<ShakeCamera> shakeCamera;
    engine::Ref<FollowCameraHandler> followCameraHandler;
    engine::Ref<ParallaxController> parallax;
    /// Starts a camera shake; nothing while the scene has no shake registered.
    void StartshakeCamera(float intensity, float time);
    /// Points the camera target at `obj`; nothing while the scene has no camera target.
    void changeGameobjectFollowCamera(engine::GameObject* obj);
    /// Uses a door or passage: a scene change when its TransitionObject leads to another scene,
    /// else a move inside this one. A door without a TransitionObject is refused with a warning.
    void setTransition(engine::GameObject& Transition);

    // --- progress ---
    GameLanguage gameLanguage = GameLanguage::BrazilianPortuguese;
    bool GameIsPaused = false;
    GameScenes gameScenes = GameScenes::Menu;
    std::string ConfinerInUse;
    engine::Ref<engine::GameObject> actionScenarioObject;
    engine::Ref<engine::GameObject> ObjectClicked;
    engine::Ref<engine::GameObject> generalObjectClicked;
    bool foreverRunSystemActivated = false;
    engine::Vec2 defaultRespawnPosition{};
    engine::Vec2 RespawnPosition{-2.72f, -0.55f};
    bool clicked = false;
    HackLevel hackLVL = HackLevel::Level_0;
    SecurityLevel securityLVL = SecurityLevel::Level_0;
    /// Slots for a held jigsaw piece; the jigsaw itself does not fill them.
    engine::Ref<ObjMovement> currentSelectedObj;
    engine::Ref<ObjMovement> previousSelectedObj;
    bool InitialdialogueWasExecuted = false;
    bool InitialPhase02dialogueWasExecuted = false;
    bool minigame1WasCompleted = false;
    bool minigame2WasCompleted = false;
    bool needToChangeConfinerOnServerRoom = false;
    float MatrixCoin = 0;

    // --- settings ---
    float MusicVolume = 1;
    float EffectsVolume = 1;

    // --- on-screen readouts ---
    engine::Ref<engine::GameObject> testText;
    engine::Ref<engine::GameObject> CoinText;
    engine::Ref<engine::GameObject> LifeText;
    float timer = 0;
    float refresh = 0.5f;
    float avgFramerate = 0;

    void awake() override;
    void update() override;

    // scene and level
    const std::string& LevelActiveName() const;
    /// True while the scene the hub came with is starting, before any frame of play: a scene
    /// opened by name, not reached through a door, a save or the menu.
    bool isFirstSceneStarting() const { return !played_; }
    void LoadLevel(const std::string& level);
    /// Waits `num` seconds of real time (it runs while paused too), then reloads the active scene.
    engine::Routine RestartLevel(float num);
    void QuitGame();
    bool CheckInputBack() const;

    // respawn
    void setPlayerRespawnPosition(engine::Vec2 p) { RespawnPosition = p; }
    engine::Vec2 getPlayerRespawnPosition() const { return RespawnPosition; }
    void defaultRespawnPositionHandler();
    /// Places a new copy of the player template at (x, y, 0).
    void InstantiatePlayerOnScene(engine::Vec2 position);
    void InstantiateParticlePlayerOnScene(engine::Vec3 position);
    void updateFPSInfoOnScreen();

    // click status
    bool detectClickHandler() const;
    void StartClickStatus();

    // abilities, runner mode and dialogue flags
    void ActivateForeverRunSystem(bool handler) { foreverRunSystemActivated = handler; }
    /// The runner's jump and slide, for the finale's on-screen buttons.
    void foreverRunExecuteJump();
    void foreverRunExecuteSlide();
    void setHackPlayerStats(HackLevel hack) { hackLVL = hack; }
    void setSecurityPlayerStats(SecurityLevel security) { securityLVL = security; }
    void updateDialogueRepeatedInfo(const std::string& info);

    // dialogue and info texts: not running while their controllers are absent
    bool isDialogueExecuting() const;
    bool isInfoTextShowing() const;
    /// Lets the room's info texts open (the scene's "InfoTextManager").
    void authorizeShowTextOnScreen();

    // --- the room's walker; nothing while the scene has none ---
    /// Allows (or forbids) the walker to walk.
    void setPlayerMovementInPlayerRealWorld(bool flag);
    /// Cancels the walker's pending move: its target and the interpreter's become where it stands.
    void resetRealWorldPlayerPosition();
    engine::Vec2 RealWorldplayerPosition() const;

    // --- the tap interpreter and the player, seen through the hub ---
    // Each does nothing and answers false, zero or nothing while the scene has no interpreter
    // (or no player).
    /// The interpreter's move target, updated from this frame's press.
    engine::Vec2 clickPosition();
    engine::Vec2 enemyHackedClickPosition();
    /// Where the flight stage's particle was sent by the latest press off the UI.
    engine::Vec2 foreverRunParticleClickPosition();
    engine::Vec2 resetEnemyClickPosition(const engine::GameObject& enemy);
    /// Cancels a pending move: the player's target and the interpreter's become where it stands.
    void resetPlayerPosition();
    bool getDoubleClickStatus() const;
    void setDoubleClickStatus(bool flag);
    /// True while taps make no move targets.
    bool getClickToMove() const;
    void setStopClickToMove(bool flag);
    /// The object under the last press, kept in `ObjectClicked`; null when nothing is selected.
    engine::GameObject* scenarioObjectClicked();
    /// `ObjectClicked` := the interpreter's selection (outside the menu and the finale). Every
    /// frame, and by the interpreter as soon as its picks are done, so the mirror never lags.
    void mirrorObjectClicked();
    bool IsclickedActionObject() const;
    engine::GameObject* scenarioActionObjectSelected();
    void resetScenarioActionObject();
    void resetScenarioObject();
    engine::GameObject* scenarioGeneralObjectClicked();
    engine::Vec2 playerPosition() const;
    /// The particle's body position; zero without a particle.
    engine::Vec2 ParticleplayerPosition() const;
    bool isPlayerMoving() const;
    void setPlayerMovement(bool flag);
    bool canPlayerMove() const;
    void playerRunningMode();
    bool isPlayerInRunningMode() const;
    bool isPlayerHiding() const;
    /// Stops the player where it stands and toggles its hiding.
    void playerHidingMode();
    bool isPlayerDead() const;
    bool isForeverRunActive() const;
    void exitHackMode();
    HackLevel getHackLevel() const;
    /// Hands the carried ability levels to the scene's player.
    void getplayerHackAndSecurityStats();
    // --- the blueprint minigames ---
    /// True while the scene's minigame controller has a minigame under way.
    bool isMinigameRunning() const;
    /// Minigame `number` starts one second from now (nothing without a minigame controller).
    void startMinigame(int number);
    engine::Routine delayStartMinigame(int number);
    /// A piece was solved: once every collected piece is, the minigame ends 2 s later.
    void CheckGameStatus();
    engine::Routine delayExitingMinigame();
    void SetCurrentSelectObj(ObjMovement* value);
    void UnsetCurrentSelectObj() { currentSelectedObj.reset(); }
    ObjMovement* getCurrentSelectedObj() const;
    ObjMovement* getPreviousSelectedObj() const;
    /// "Life: N" on the scene's "Life" text.
    void updateLifeInfoOnScreen();

    // pause and progress
    void PauseGame();
    void ResumeGame();
    void resetGameClass();
    /// The player switched away from the game: it pauses as the pause window does (where that
    /// may open) and, in the scenes that save at their start, saves.
    void onWindowFocusLost();

    // save game and stored settings
    void Savegame();
    void loadGame();
    void Loadsave(const GameData& data);
    void saveSoundsInformation();
    void loadSoundsInformation();
    void saveLanguage();
    void loadLanguage();
    bool verifyLanguageArchive() const;
    void verifyLanguageFirstTime();
    void resetSoundInformation();

    /// The hub of the engine's scene (the object named "Game"), or null.
    static Game* find(engine::Engine& engine);

    static constexpr const char* StorageMusicVolume = "StorageMusicVolume";
    static constexpr const char* StorageEffectsVolume = "StorageEffectsVolume";
    static constexpr const char* StorageLanguage = "StorageLanguage";

    static void describe(engine::TypeBuilder<Game>& type);

private:
    engine::Routine delayClickStatus(float time);
    // What the life readout shows, so that it is only written again when the life changes.
    int lifeShown_ = 0;
    const engine::Text* lifeTextShown_ = nullptr;
    std::string lifeLine_;
    engine::Ref<engine::Text> lifeText_;  // the readout's text component, found once
    bool isCopy_ = false;
    bool played_ = false;
    static constexpr const char* display = "{0} FPS";
};

}  // namespace game
