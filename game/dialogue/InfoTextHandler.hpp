#pragma once
// The info text of one object: a tap on the object opens it in the bubble and each further press
// shows the next line until the last closes it; or the content starts it timed, a line every 3 s.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "game/dialogue/InfoText.hpp"

namespace game {

class InfoTextManager;

class InfoTextHandler : public engine::Component {
public:
    static constexpr float kSecondsPerTimedLine = 3;

    InfoText info;
    engine::Ref<InfoTextManager> textManager;
    /// The bubble; the first UI text on it or below it receives the line.
    engine::Ref<engine::GameObject> TextUI;
    bool coroutineisRunning = false;
    bool textHasStarted = false;
    int textCount = 0;
    int index = 0;
    engine::RoutineHandle co;

    void start() override;
    void update() override { checkClickToText(); }
    void onPointerClick() override;

    void startShowTextWithClick();
    void startShowTextWithTime();
    void checkClickToText();
    engine::Routine nextText();
    engine::Routine showInfoText();
    void resetStatusOfInfoText();

    static void describe(engine::TypeBuilder<InfoTextHandler>& type);

private:
    void showLine(int line);
    void showBubble(bool shown);
    bool dialogueRunning() const;
    /// In the room: the walker is asleep or busy with an object.
    bool walkerBusy() const;
    /// The frame of the tap that opened the text: that press does not also advance it.
    std::uint64_t openedInFrame_ = 0;
};

}  // namespace game
