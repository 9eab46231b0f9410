#pragma once
// A named conversation's content: who says each sentence and the sentences, in order. It lives
// in its trigger; the sentences are rewritten per language, the speakers are portrait keys and
// stay as written.
#include <string>
#include <vector>

#include "engine/core/RecordCodec.hpp"

namespace game {

struct Dialogue {
    /// Speaker of each sentence: "Vizav", "Vovodevoru" or "Divu" show their portrait.
    std::vector<std::string> names;
    std::vector<std::string> sentences;

    static void describe(engine::RecordBuilder<Dialogue>& record) {
        record.member("names", &Dialogue::names).member("sentences", &Dialogue::sentences);
    }
};

}  // namespace game
