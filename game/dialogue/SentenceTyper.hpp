#pragma once
// Types a sentence into a UI text at a steady pace of game time. Our texts are UTF-8, so it adds
// whole characters (a letter with the accent marks that follow it), never a lone byte that would
// show as a broken glyph.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Routine.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
class Time;
}  // namespace engine

namespace game {

class SentenceTyper {
public:
    static constexpr double kSecondsPerCharacter = 0.02;

    /// Bytes of the character that starts at `at`: one code point and any combining marks after
    /// it. A byte that starts no valid sequence counts as a character of its own.
    static std::size_t characterLength(std::string_view text, std::size_t at);

    /// The routine that types `sentence` into `text`, starting empty: the first character at
    /// once, then one every kSecondsPerCharacter of game time (several in one frame when frames
    /// are longer than that). Start it on the component that owns this typer.
    engine::Routine type(const engine::Time& time, engine::Ref<engine::Text> text, std::string sentence);
    /// Shows the whole sentence now. Stop the typing routine first.
    void complete();
    /// Forgets the sentence (nothing left to type or complete).
    void clear();
    bool isComplete() const { return shown_ >= sentence_.size(); }
    const std::string& sentence() const { return sentence_; }
    /// How much of the sentence is on screen, in bytes.
    std::size_t shownBytes() const { return shown_; }

private:
    void show();
    engine::Ref<engine::Text> text_;
    std::string sentence_;
    std::size_t shown_ = 0;
};

}  // namespace game
