// Every dialogue and info text of the plan of the levels is in its scene, with its sentences and
// lines in both languages: the language controller's tables match the scenes, the text assets and
// the plan, so that no text can go missing in a play session.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

#include "engine/content/ContentLibrary.hpp"
#include "engine/core/Engine.hpp"
#include "game/content/ContentContracts.hpp"
#include "game/dialogue/DialogueManager.hpp"
#include "game/dialogue/DialogueTrigger.hpp"
#include "game/dialogue/InfoTextHandler.hpp"
#include "game/dialogue/InfoTextManager.hpp"
#include "game/dialogue/IntroTextHandler.hpp"
#include "game/dialogue/LanguageController.hpp"
#include "game/scenes/SceneNames.hpp"

using contracts::Faults;
namespace scenes = game::scenes;

namespace {

// The plan of the levels: each scene's dialogue triggers (localisation index: name, sentences)
// and info texts (lines), as the language controller numbers them.
struct Plan {
    // A view, not a copy: the name it points to must outlive the table.
    std::string_view scene;
    // The position in the list is the localisation index, used for both the controller's
    // dialogueTriggers and the index of its table rows. An entry put in the middle shifts those
    // after it. A count of 0 asks for no table row, but the trigger must still exist under its
    // name.
    std::vector<std::pair<std::string, int>> triggers;
    // Indexed the same way, by the controller's infoTexts. Here each entry needs a table row with
    // exactly this count.
    std::vector<int> infoLines;
};

// The prologue has to stay first: the last test of the file takes it as kPlan[0].
const Plan kPlan[] = {
    {scenes::kIntroNewGame, {{"Diálogo de cena de planeta", 7}, {"Diálogo de cena de cidade", 8}}, {}},
    {scenes::kRoom,
     {{"Diálogo de início", 5}, {"Diálogo de saudacoes de Vizav", 10}, {"Diálogo de busca de solda", 1},
      {"Diálogo de solda completo", 2}},
     {2, 4, 1, 4, 1, 5, 1, 1, 1, 2, 1, 1, 3, 1}},
    // Trigger 0 is not translated: its count is the sentences it was written with.
    {scenes::kTutorial,
     {{"Diálogo de Porta Fechada Genérica", 0}, {"Diálogo de aviso do terminal", 2},
      {"Diálogo da hablidade de se esconder", 1}, {"Diálogo do Stealth", 2}, {"Diálogo de uso do terminal", 5},
      {"Diálogo de aviso da porta fechada", 1}},
     {}},
    {scenes::kMainCorridor,
     {{"Diálogo do inicio do game", 4}, {"Diálogo de destrancamento do P3", 2},
      {"Diálogo de aviso do elevador ou porta P3", 1}, {"Diálogo de aviso da porta blindada", 1},
      {"Diálogo do blueprint do inimigo", 1}, {"Diálogo do blueprint da porta blindada", 1},
      {"Diálogo de Porta Fechada Genérica", 1}},
     {1, 1, 1, 1, 4, 3, 1, 1, 1}},
    {scenes::kRoomP3, {{"Diálogo de destrancamento do Elevador", 1}, {"Diálogo de Porta Fechada Genérica", 1}}, {}},
    {scenes::kElevatorRoom,
     {{"Diálogo de porta trancada da sala do blueprint", 2}, {"Diálogo do blueprint do inimigo 2", 2},
      {"Diálogo de aviso do elevador ou porta P3", 1}, {"Diálogo de Porta Fechada Genérica", 1}},
     {2}},  // the rhythm puzzle's, in the secret room
    {scenes::kServerCorridor,
     {{"Diálogo do inicio da parte 2", 2}, {"Diálogo de porta trancada do blueprint", 1},
      {"Diálogo do Terminal Servidor", 1}},
     {}},
    {scenes::kMachineRoom,
     {{"Diálogo de aviso da porta blindada 2", 1}, {"Diálogo de  porta trancada do Terminal Servidor", 2},
      {"Diálogo de aviso da porta blindada 3", 1}, {"Diálogo de Porta Fechada Genérica", 3}},
     {}},
    {scenes::kFinale,
     {{"Diálogo de inicio da fase 3", 2}, {"Diálogo de Fuga", 1}, {"Diálogo de fim de fase 3", 2},
      {"Diálogo de Divu", 4}},
     {}},
};

// The speakers the dialogue box has portraits for; the prologue's narrator has none.
bool knownSpeaker(std::string_view scene, const std::string& name) {
    if (scene == scenes::kIntroNewGame) return !name.empty();
    return name == "Vizav" || name == "Vovodevoru" || name == "Divu";
}

using Row = game::LanguageController::LinesRow;

template <class T> T* first(engine::Engine& e) { return e.findFirst<T>(); }

// Compares the objects themselves, so another trigger with the same name does not count as listed.
template <class T> bool listed(const std::vector<engine::Ref<T>>& list, const T* item) {
    for (auto& r : list)
        if (r.get() == item) return true;
    return false;
}

// The rows of the code's table for one scene and kind, by index.
std::map<int, const Row*> rowsOf(std::string_view scene, Row::Kind kind) {
    // The pointers lead into the list that linesRows() returns, which must outlive the map. Two
    // rows with the same scene, kind and index leave one entry, the later one.
    std::map<int, const Row*> out;
    for (const Row& r : game::LanguageController::linesRows())
        if (r.scene == scene && r.kind == kind) out[r.index] = &r;
    return out;
}

// `authored`: the lines as the scene file writes them, which are the Portuguese ones (they show
// should the asset ever fail to load).
void checkAsset(engine::Engine& e, const game::LanguageController& lc, const Row& row, const std::string& who,
                const std::vector<std::string>& authored, Faults& out) {
    // The cast turns a negative index into a huge one, so it is reported as missing, like an index
    // past the end or an empty file name.
    if (std::size_t(row.asset) >= lc.bilingualTexts.size() || lc.bilingualTexts[row.asset].empty()) {
        out.push_back(who + ": bilingualTexts[" + std::to_string(row.asset) + "] is missing");
        return;
    }
    const std::string& file = lc.bilingualTexts[row.asset];
    game::BilingualText text;
    if (!game::LanguageController::loadBilingualText(e, file, text)) {
        out.push_back(who + ": " + file + " does not load");
        return;
    }
    for (auto [language, lines] : {std::pair{"BR_texts", &text.BR_texts}, std::pair{"EN_texts", &text.EN_texts}}) {
        // Only too few lines are a fault, in either language: a row that copies 2 from a file with
        // 1 is reported, one that copies 2 from a file with 3 is not.
        if (lines->size() < std::size_t(row.count))
            out.push_back(who + ": " + file + " has " + std::to_string(lines->size()) + " " + language + ", " +
                          std::to_string(row.count) + " are copied");
        // Goes past row.count, so an empty line that is not copied is reported as well.
        for (std::size_t k = 0; k < lines->size(); ++k)
            if ((*lines)[k].empty()) out.push_back(who + ": " + file + " " + language + "[" + std::to_string(k) + "] is empty");
    }
    for (std::size_t k = 0; k < std::size_t(row.count) && k < authored.size() && k < text.BR_texts.size(); ++k)
        if (authored[k] != text.BR_texts[k])
            out.push_back(who + ": line " + std::to_string(k) + " as written in the scene is not " + file +
                          "'s Portuguese: \"" + authored[k] + "\"");
}

// Collects faults instead of asserting, so one run lists the gaps of the whole scene, and a test
// can compare the list with the one it expects. Only a scene that does not load or has no
// LanguageController ends it early, as the other checks need both.
Faults checkScene(contracts::SceneSet& set, const Plan& plan) {
    Faults out;
    const std::string scene(plan.scene);
    engine::Engine* e = set.scene(scene);
    if (!e) return {scene + ": does not load: " + set.loadError(scene)};
    auto* lc = first<game::LanguageController>(*e);
    if (!lc) return {scene + ": no LanguageController"};
    // Either may be null. A trigger has to be in the list of one of them, so in a scene with
    // neither each trigger found is reported as unlisted.
    auto* manager = first<game::DialogueManager>(*e);
    auto* intro = first<game::IntroTextHandler>(*e);
    auto triggerRows = rowsOf(plan.scene, Row::Kind::DialogueTrigger);
    for (std::size_t i = 0; i < plan.triggers.size(); ++i) {
        const auto& [name, count] = plan.triggers[i];
        std::string who = scene + ": dialogue trigger " + std::to_string(i) + " \"" + name + "\"";
        auto row = triggerRows.find(int(i));
        if (count > 0 && (row == triggerRows.end() || row->second->count != count))
            out.push_back(who + ": the language controller's table does not copy its " + std::to_string(count) +
                          " sentences");
        // An index past the end and an empty reference both become null and give the same fault.
        game::DialogueTrigger* t = i < lc->dialogueTriggers.size() ? lc->dialogueTriggers[i].get() : nullptr;
        if (!t) {
            out.push_back(who + ": missing from the language controller's dialogueTriggers");
            // What follows reads the trigger, so the rest is skipped for this one and the loop
            // goes on with the next.
            continue;
        }
        // Catches a controller list in another order than the plan: texts are matched by index, so
        // a swapped trigger would be given another one's sentences.
        if (t->gameObject().name() != name)
            out.push_back(who + ": the trigger there is \"" + t->gameObject().path() + "\"");
        const auto& d = t->dialogue;
        // Names and sentences run in parallel, one speaker for each sentence. A dialogue with
        // neither has equal lengths, hence the separate test for empty.
        if (d.names.size() != d.sentences.size() || d.sentences.empty())
            out.push_back(who + ": " + std::to_string(d.names.size()) + " names for " +
                          std::to_string(d.sentences.size()) + " sentences");
        if (d.sentences.size() < std::size_t(count))
            out.push_back(who + ": " + std::to_string(d.sentences.size()) + " sentences, the plan has " +
                          std::to_string(count));
        for (std::size_t k = 0; k < d.sentences.size(); ++k)
            if (d.sentences[k].empty()) out.push_back(who + ": sentence " + std::to_string(k) + " is empty");
        // Runs over the names, not the sentences, so a surplus name is checked too.
        for (std::size_t k = 0; k < d.names.size(); ++k)
            if (!knownSpeaker(plan.scene, d.names[k]))
                out.push_back(who + ": the speaker of sentence " + std::to_string(k) + " is \"" + d.names[k] +
                              "\", who has no portrait");
        bool inList = (manager && listed(manager->List_Of_Dialogues, t)) || (intro && listed(intro->List_Of_Dialogues, t));
        if (!inList) out.push_back(who + ": not in the List_Of_Dialogues of the scene's dialogue box");
        // Done even when the row's count differs from the plan's: the asset is held to the count
        // the table really copies.
        if (row != triggerRows.end()) checkAsset(*e, *lc, *row->second, who, d.sentences, out);
    }
    if (triggerRows.size() > plan.triggers.size()) out.push_back(scene + ": the table copies more triggers than planned");

    auto infoRows = rowsOf(plan.scene, Row::Kind::InfoText);
    auto* texts = first<game::InfoTextManager>(*e);
    // Reported once for the scene; the list check further down is skipped when there is no
    // manager, so it is not repeated for each text.
    if (!plan.infoLines.empty() && !texts) out.push_back(scene + ": info texts but no InfoTextManager");
    for (std::size_t j = 0; j < plan.infoLines.size(); ++j) {
        std::string who = scene + ": info text " + std::to_string(j);
        auto row = infoRows.find(int(j));
        if (row == infoRows.end() || row->second->count != plan.infoLines[j])
            out.push_back(who + ": the language controller's table does not copy its " +
                          std::to_string(plan.infoLines[j]) + " lines");
        game::InfoTextHandler* h = j < lc->infoTexts.size() ? lc->infoTexts[j].get() : nullptr;
        if (!h) {
            out.push_back(who + ": missing from the language controller's infoTexts");
            continue;
        }
        // The path can be added only now that the handler is known to exist; the faults above go
        // by the index alone.
        who += " (\"" + h->gameObject().path() + "\")";
        if (h->info.Text.size() < std::size_t(plan.infoLines[j]))
            out.push_back(who + ": " + std::to_string(h->info.Text.size()) + " lines, the plan has " +
                          std::to_string(plan.infoLines[j]));
        if (texts && !listed(texts->list_Of_InfoTexts, h)) out.push_back(who + ": not in the InfoTextManager's list");
        if (!h->TextUI) out.push_back(who + ": no bubble (TextUI)");
        if (row != infoRows.end()) checkAsset(*e, *lc, *row->second, who, h->info.Text, out);
    }
    if (infoRows.size() > plan.infoLines.size()) out.push_back(scene + ": the table copies more info texts than planned");
    return out;
}

// No faults give an empty string, which is what the tests compare with. Each fault starts on a
// line of its own, so a failure prints as a list.
std::string lines(const Faults& faults) {
    std::string s;
    for (const auto& f : faults) s += "\n  " + f;
    return s;
}

}  // namespace

TEST(WordsContent, EveryPlannedDialogueAndInfoTextIsInItsSceneInBothLanguages) {
    contracts::SceneSet set(GAME_CONTENT_DIR);
    for (const Plan& plan : kPlan) {
        SCOPED_TRACE(std::string(plan.scene));
        EXPECT_EQ(lines(checkScene(set, plan)), "");
    }
}

// The other direction: checkScene asks for the rows of planned scenes, so a row for any other
// scene would go unseen there.
TEST(WordsContent, TheTableOfTheCodeCoversNoScenesBeyondThePlan) {
    for (const Row& row : game::LanguageController::linesRows()) {
        bool planned = false;
        for (const Plan& plan : kPlan) planned |= plan.scene == row.scene;
        EXPECT_TRUE(planned) << row.scene;
    }
}

// Starts from the files in the folder, not from the table, so an asset that no row refers to is
// checked as well.
TEST(WordsContent, EveryTextAssetHasBothLanguagesAndNoEmptyEntry) {
    testing_support::TestEngine t(GAME_CONTENT_DIR, "pt");
    int assets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(GAME_CONTENT_DIR) + "/texts")) {
        if (entry.path().extension() != ".json") continue;
        // Relative to the content folder and with forward slashes on every platform, the form in
        // which the asset is then asked for.
        std::string relative = std::filesystem::relative(entry.path(), GAME_CONTENT_DIR).generic_string();
        SCOPED_TRACE(relative);
        game::BilingualText text;
        ASSERT_TRUE(game::LanguageController::loadBilingualText(*t, relative, text));
        EXPECT_EQ(text.BR_texts.size(), text.EN_texts.size());
        EXPECT_FALSE(text.BR_texts.empty());
        for (const auto* list : {&text.BR_texts, &text.EN_texts})
            for (const auto& s : *list) EXPECT_FALSE(s.empty());
        ++assets;
    }
    // Guards against a loop that found little or nothing: with an empty folder the checks above
    // would pass without having run.
    EXPECT_GT(assets, 50);
}

// Tests the checker itself. The faults are compared as one string, so their wording and the order
// of the checks in checkScene matter here.
TEST(WordsContent, AGapInAScenesWordsIsReportedWithTheSceneAndTheTrigger) {
    // The fixture's prologue: a sentence short, written without its narration handler.
    contracts::SceneSet set(testing_support::fixture("contracts"));
    const std::string planet = "Intro Novo Jogo: dialogue trigger 0 \"Diálogo de cena de planeta\": ";
    const std::string city = "Intro Novo Jogo: dialogue trigger 1 \"Diálogo de cena de cidade\": ";
    // The plan has 8 sentences for the second trigger and the fixture 7 with 8 names, which gives
    // two faults: the lists differ in length, and the plan's count is not reached. The comparison
    // also shows that nothing else is reported, such as a fault in the text assets.
    EXPECT_EQ(lines(checkScene(set, kPlan[0])),
              lines({planet + "not in the List_Of_Dialogues of the scene's dialogue box",
                     city + "8 names for 7 sentences", city + "7 sentences, the plan has 8",
                     city + "not in the List_Of_Dialogues of the scene's dialogue box"}));
}
