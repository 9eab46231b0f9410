#pragma once
// The lines of one info text, shown one at a time in the bubble above the player; rewritten per
// language.
#include <string>
#include <vector>

#include "engine/core/RecordCodec.hpp"

namespace game {

struct InfoText {
    std::vector<std::string> Text;

    static void describe(engine::RecordBuilder<InfoText>& record) { record.member("Text", &InfoText::Text); }
};

}  // namespace game
