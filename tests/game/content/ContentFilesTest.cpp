// Every file that shipped content names is there: pictures, animations, tile maps, texts and the
// sound clips named by their stem. A missing picture only shows in a window (as a blank shape), so
// nothing else would catch it before a player does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kContent = GAME_CONTENT_DIR;

bool namesAContentFile(const std::string& s) {
    static const char* kFolders[] = {"pictures/", "animations/", "tilemaps/", "texts/", "fonts/", "sounds/"};
    for (const char* f : kFolders)
        if (s.rfind(f, 0) == 0 && s.find('.') != std::string::npos) return true;
    return false;
}

std::set<std::string> clipStems() {
    std::set<std::string> stems;
    for (auto& e : fs::recursive_directory_iterator(kContent / "sounds"))
        if (e.is_regular_file()) stems.insert(e.path().stem().string());
    return stems;
}

// Walks a JSON document and reports every content path and clip name it names.
void collect(const nlohmann::json& j, const std::string& key, std::vector<std::pair<std::string, bool>>& out) {
    if (j.is_object()) {
        // Tiled keeps a property's name beside its value.
        bool property = j.contains("name") && j.contains("value") && j["name"].is_string();
        for (auto& [k, v] : j.items())
            if (!(property && k == "value")) collect(v, k, out);
        if (property) collect(j["value"], j["name"].get<std::string>(), out);
    } else if (j.is_array()) {
        for (auto& v : j) collect(v, key, out);
    } else if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        bool clipKey = key == "clip" || (key.size() > 5 && key.compare(key.size() - 5, 5, ".clip") == 0);
        if (namesAContentFile(s)) out.emplace_back(s, false);
        else if (clipKey && !s.empty()) out.emplace_back(s, true);
    }
}

}  // namespace

TEST(ShippedContentFiles, EveryFileThatContentNamesExists) {
    const auto stems = clipStems();
    int checked = 0;
    for (auto& e : fs::recursive_directory_iterator(kContent)) {
        auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".json" && ext != ".tmj" && ext != ".tsj")) continue;
        std::ifstream in(e.path());
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << e.path();
        std::vector<std::pair<std::string, bool>> named;
        collect(doc, "", named);
        for (auto& [name, isClip] : named) {
            ++checked;
            if (isClip)
                EXPECT_TRUE(stems.count(name)) << fs::relative(e.path(), kContent) << " names the sound clip \""
                                               << name << "\", which no file under sounds/ has as its name";
            else
                EXPECT_TRUE(fs::is_regular_file(kContent / name))
                    << fs::relative(e.path(), kContent) << " names " << name << ", which is not in the content folder";
        }
    }
    EXPECT_GT(checked, 50) << "the walk found the content's paths";
}
