#pragma once
// The room's missions, on the scene object "StageManager". One number, `missionId`, says where
// the room stands: asleep (0), the first dialogue (12), the alarm (13), the poster (14), the
// switch (1), the power and Vizav (2), the computer (3, 4), the soldering table (5, 6), the
// server (7) and the way into the virtual world (8). The room's objects and the end of every
// dialogue set the next number and call StageConfig(), which starts what belongs to it.
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
class Animator;
class BoxCollider2D;
class GlobalLight2D;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {

class Game;
class SysData;

class StageManager : public engine::Component {
public:
    engine::Ref<Game> game;
    engine::Ref<SysData> sysData;
    /// An on-screen text box and its text, closed by CloseDialogBox().
    engine::Ref<engine::GameObject> textBox;
    engine::Ref<engine::GameObject> textGo;
    /// The soldering machine's animation: running only while he solders.
    engine::Ref<engine::Animator> animSoldagem;
    /// The poster's animation, with its bool "PosterFalling".
    engine::Ref<engine::Animator> animPoster;
    /// The symbol on the dead monitor, gone when the power comes on.
    engine::Ref<engine::GameObject> monitorSymbol;
    // Kept for the level content; no mission uses them.
    engine::Ref<engine::GameObject> monitorTVOn;
    engine::Ref<engine::GameObject> goBGRoom;
    engine::Ref<engine::GameObject> goBGVR;
    engine::Ref<engine::GameObject> fxPSTeleportOn;
    engine::Ref<engine::GameObject> fxPSTeleportActive;
    engine::Ref<engine::Text> textUI;
    engine::Ref<engine::GameObject> avatarUIDivu;
    engine::Ref<engine::GameObject> avatarUIVizav;
    /// "Interactable" and "InteractableVR", found when the room starts.
    engine::Ref<engine::GameObject> goInteractRoom;
    engine::Ref<engine::GameObject> goInteractVR;
    /// The teleport device, shown when the way into the virtual world opens.
    engine::Ref<engine::GameObject> goMatrixDevice;
    int missionId = 0;
    /// The red alert's sprite ("Background/FXRedAlert"), taken when the alarm starts.
    engine::Ref<engine::SpriteRenderer> sr;
    engine::Ref<engine::Text> textNameUI;
    /// The switch behind the poster: tappable only once the poster has fallen.
    engine::Ref<engine::BoxCollider2D> switchCol;
    engine::Ref<engine::BoxCollider2D> posterCol;
    /// The tap hint "One Click", shown with the alarm.
    engine::Ref<engine::GameObject> clickTutorial;
    /// Turned up to 0.25 by the light switch.
    engine::Ref<engine::GlobalLight2D> globalLight;

    void awake() override;
    void start() override;

    /// Logs the mission and starts what belongs to it.
    void StageConfig();

    engine::Routine ActivePower();
    engine::Routine CollectChip();
    engine::Routine PosterFall();
    engine::Routine SoldagemChip();
    /// Freezes the walker for `delay` seconds.
    engine::Routine DelayControls(float delay);
    /// The room's side of a dialogue start: Vizav's voice, the walker frozen a second.
    engine::Routine OpenDialogBox(std::string myName);
    void OpenMatrixWorld();
    /// Closes the text box when it is the tapped object ("UITextBox").
    void CloseDialogBox();
    void SetMissionId(int num) { missionId = num; }
    int GetMissionId() const { return missionId; }

    static void describe(engine::TypeBuilder<StageManager>& type);

private:
    void freeze();
    void release();
    void inputOn(bool on);
    /// Puts clip `index` of the room's list on the room's source, with its loop flag.
    void setClip(int index);
    void setLoop(bool loop);
    void playSource();
};

}  // namespace game
