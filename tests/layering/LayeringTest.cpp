// The layers of the tree, read from the #include lines of every source file. The build cannot
// refuse these includes by itself: Box2D's and SDL's headers sit on the system include path, and
// every module sees the whole source tree. So this test does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The engine's modules, lowest first. A module includes its own headers and those of the
// modules listed before it, never one listed after it.
constexpr std::string_view kEngineModules[] = {
    "storage",           // files written whole, the background writer, the save format, settings, platform facts
    "core",              // objects, components, routines, time, input, the log, reflection, the frame
    "content",           // the content folder: scene, template and tile-map files, the scene builder
    "physics",           // bodies, colliders, contacts and queries; Box2D does the work, in here only
    "tilemap",           // tile maps on the screen and as colliders
    "render",            // sprites, materials, particles, light, overlays, and the draw list
    "animation",         // state machines that pick the picture a sprite shows
    "audio",             // clips and sources
    "ui",                // widgets, canvases, and the routing of the pointer
    "camera",            // the main camera, follow cameras, the world under the pointer
    "script",            // automation scripts
    "backend/headless",  // no window: scripted input, a fixed frame time
    "backend/sdl",       // the window, the picture, sound and input through SDL, in here only
};

// Above the engine: the game (its behaviours), the executable and the host that runs a game.
// game/ includes engine/ and the standard library only; app/ may include both. The engine
// knows nothing of either.

struct Include {
    std::string target;  // as written, without the quotes or brackets
    bool angled = false;
    int line = 0;
};

struct Source {
    std::string path;  // relative to the source tree, with '/'
    std::vector<Include> includes;
};

std::vector<Include> readIncludes(std::istream& in) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        std::smatch m;
        if (std::regex_search(text, m, directive)) out.push_back({m[2].str(), m[1].str() == "<", n});
    }
    return out;
}

/// "engine/physics/Collider.hpp" -> "physics"; "engine/backend/sdl/X.hpp" -> "backend/sdl";
/// nothing for a path outside engine/ or a file right under it.
std::optional<std::string> engineModuleOf(std::string_view path) {
    if (!path.starts_with("engine/")) return std::nullopt;
    std::string_view rest = path.substr(7);
    auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view module = rest.substr(0, slash);
    if (module == "backend") {
        std::string_view below = rest.substr(slash + 1);
        auto next = below.find('/');
        if (next == std::string_view::npos) return std::nullopt;
        return "backend/" + std::string(below.substr(0, next));
    }
    return std::string(module);
}

int rankOf(std::string_view module) {
    for (std::size_t i = 0; i < std::size(kEngineModules); ++i)
        if (kEngineModules[i] == module) return int(i);
    return -1;
}

bool isBox2d(const Include& i) { return i.angled && i.target.starts_with("box2d/"); }
bool isSdl(const Include& i) { return i.angled && (i.target.starts_with("SDL") || i.target.starts_with("SDL2/")); }
bool isNlohmann(const Include& i) { return i.angled && i.target.starts_with("nlohmann/"); }

// The C++20 standard library, the C headers it wraps included.
const std::set<std::string, std::less<>>& standardHeaders() {
    static const std::set<std::string, std::less<>> names = {
        "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype", "cerrno",
        "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "codecvt",
        "compare", "complex", "concepts", "condition_variable", "coroutine", "csetjmp", "csignal",
        "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar",
        "cwctype", "deque", "exception", "execution", "filesystem", "format", "forward_list", "fstream",
        "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream",
        "iterator", "latch", "limits", "list", "locale", "map", "memory", "memory_resource", "mutex", "new",
        "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio", "regex",
        "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span", "sstream",
        "stack", "stdexcept", "stop_token", "streambuf", "string", "string_view", "syncstream",
        "system_error", "thread", "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map",
        "unordered_set", "utility", "valarray", "variant", "vector", "version"};
    return names;
}

/// The module a file counts as for Box2D, SDL and their modules' own headers: its engine module,
/// or the module a test under tests/engine/ tests. End-to-end tests play the shipped game through
/// the real backend, so SDL's and the SDL backend's own headers are theirs to use too.
std::optional<std::string> ownerOf(std::string_view path) {
    if (path.starts_with("tests/engine/")) return engineModuleOf(path.substr(6));
    if (path.starts_with("tests/e2e/")) return "backend/sdl";
    return engineModuleOf(path);
}

/// What is wrong with one include of one file, or nothing. `path` is the including file.
std::optional<std::string> problemOf(const std::string& path, const Include& inc) {
    const bool inEngine = path.starts_with("engine/");
    const bool inGame = path.starts_with("game/");
    const std::optional<std::string> module = engineModuleOf(path);
    const std::optional<std::string> owner = ownerOf(path);

    // The one exception: the benchmark that steps a level's bodies with Box2D alone, to measure
    // the engine against.
    const bool box2dTwin = path == "bench/Box2dTwin.cpp";
    if (isBox2d(inc) && owner != "physics" && !box2dTwin) return "Box2D is included outside engine/physics";
    if (isSdl(inc) && owner != "backend/sdl") return "SDL is included outside engine/backend/sdl";
    if (inc.angled) {
        if (inGame && !standardHeaders().contains(inc.target))
            return "game/ includes only engine/ headers and the standard library, not <" + inc.target + ">";
        if (inEngine && module == "core" && path.ends_with(".hpp") && isNlohmann(inc) &&
            inc.target != "nlohmann/json_fwd.hpp")
            return "a core header brings in all of nlohmann/json (json_fwd.hpp at most)";
        return std::nullopt;
    }

    const std::optional<std::string> target = engineModuleOf(inc.target);
    if (inEngine || inGame || path.starts_with("app/")) {
        if (!inc.target.starts_with("engine/") && !inc.target.starts_with("game/") && !inc.target.starts_with("app/"))
            return "an include from the root of the tree (engine/..., game/..., app/...) was expected";
    }
    if (inEngine && (inc.target.starts_with("game/") || inc.target.starts_with("app/")))
        return "the engine knows nothing of the game or the executable";
    if (inGame && inc.target.starts_with("app/")) return "game/ includes only engine/ headers and the standard library";
    if (path.starts_with("tests/engine/") && inc.target.starts_with("game/"))
        return "an engine test reads the game (tests of shipped content go in tests/game/content)";
    if (module && target && *module != *target) {
        int from = rankOf(*module), to = rankOf(*target);
        if (to > from) return "engine/" + *module + " includes engine/" + *target + ", a module above it";
    }
    return std::nullopt;
}

std::vector<Source> sourceTree() {
    std::vector<Source> out;
    const fs::path root = GAME_SOURCE_DIR;
    for (const char* top : {"engine", "game", "app", "bench", "tests"}) {
        for (auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".hpp")) continue;
            if (p.string().find("/fixtures/") != std::string::npos) continue;
            std::ifstream in(p);
            out.push_back({fs::relative(p, root).generic_string(), readIncludes(in)});
        }
    }
    std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
    return out;
}

std::string describe(const Source& s, const Include& inc, const std::string& problem) {
    return s.path + ":" + std::to_string(inc.line) + ": " + (inc.angled ? "<" : "\"") + inc.target +
           (inc.angled ? ">" : "\"") + ": " + problem;
}

TEST(Layering, EveryIncludeOfTheTreeKeepsTheLayers) {
    std::vector<Source> tree = sourceTree();
    ASSERT_GT(tree.size(), 100u) << "the source tree was not found at " << GAME_SOURCE_DIR;
    std::vector<std::string> problems;
    for (const Source& s : tree)
        for (const Include& inc : s.includes)
            if (auto p = problemOf(s.path, inc)) problems.push_back(describe(s, inc, *p));
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST(Layering, EveryEngineFolderIsAModuleOfTheOrder) {
    // A new folder under engine/ must take its place in the list above, or its includes go
    // unchecked.
    for (const Source& s : sourceTree()) {
        if (!s.path.starts_with("engine/")) continue;
        auto module = engineModuleOf(s.path);
        ASSERT_TRUE(module) << s.path << " sits outside every module";
        EXPECT_GE(rankOf(*module), 0) << s.path << ": engine/" << *module << " is not in the module order";
    }
}

TEST(Layering, HeadersThatUseBox2dOrSdlStayInsideTheirModule) {
    // A header that includes Box2D or SDL is its module's own: from anywhere else it would bring
    // their types into an engine interface.
    std::vector<Source> tree = sourceTree();
    std::set<std::string> privateHeaders;
    for (const Source& s : tree)
        if (s.path.ends_with(".hpp"))
            for (const Include& inc : s.includes)
                if (isBox2d(inc) || isSdl(inc)) privateHeaders.insert(s.path);
    ASSERT_FALSE(privateHeaders.empty());
    for (const Source& s : tree)
        for (const Include& inc : s.includes) {
            if (!privateHeaders.contains(inc.target)) continue;
            EXPECT_EQ(ownerOf(s.path), ownerOf(inc.target))
                << describe(s, inc, "a header with Box2D or SDL in it, outside its module");
        }
}

// The checker itself, on includes that break each rule once and on ones that keep it.
TEST(Layering, TheCheckerRefusesEachKindOfBreach) {
    struct Case {
        const char* file;
        Include include;
        bool refused;
    };
    const Case cases[] = {
        {"engine/core/Engine.cpp", {"engine/content/ContentLibrary.hpp"}, true},
        {"engine/content/SceneBuilder.cpp", {"engine/core/Engine.hpp"}, false},
        {"engine/ui/UiService.cpp", {"engine/camera/Camera.hpp"}, true},
        {"engine/camera/Camera.cpp", {"engine/ui/UiService.hpp"}, false},
        {"engine/storage/Platform.hpp", {"engine/core/Input.hpp"}, true},
        {"engine/backend/sdl/SdlBackend.hpp", {"engine/script/Script.hpp"}, false},
        {"engine/backend/headless/HeadlessBackend.hpp", {"engine/backend/sdl/SdlBackend.hpp"}, true},
        {"engine/render/SpriteRenderer.cpp", {"box2d/box2d.h", true}, true},
        {"engine/physics/Bodies.cpp", {"box2d/box2d.h", true}, false},
        {"engine/ui/Text.cpp", {"SDL.h", true}, true},
        {"engine/backend/sdl/TextCache.cpp", {"SDL_ttf.h", true}, false},
        {"game/core/Game.cpp", {"SDL.h", true}, true},
        {"game/dialogue/LanguageController.cpp", {"nlohmann/json.hpp", true}, true},
        {"game/core/Game.cpp", {"vector", true}, false},
        {"game/core/Game.cpp", {"engine/backend/sdl/SdlBackend.hpp"}, false},
        {"engine/core/Engine.cpp", {"game/core/Game.hpp"}, true},
        {"engine/core/GameObject.hpp", {"nlohmann/json.hpp", true}, true},
        {"engine/core/FieldCodec.hpp", {"nlohmann/json_fwd.hpp", true}, false},
        {"engine/core/TypeRegistry.cpp", {"nlohmann/json.hpp", true}, false},
        {"engine/core/Engine.cpp", {"Log.hpp"}, true},
        {"tests/engine/render/DrawListTest.cpp", {"game/core/Game.hpp"}, true},
        {"tests/engine/physics/BodyTest.cpp", {"box2d/box2d.h", true}, false},
        {"tests/engine/ui/LayoutTest.cpp", {"SDL.h", true}, true},
        {"tests/engine/backend/sdl/RenderTest.cpp", {"SDL.h", true}, false},
        {"tests/e2e/WordsFitTest.cpp", {"SDL.h", true}, false},
        {"tests/game/content/ShippedContentTest.cpp", {"SDL.h", true}, true},
        {"app/main.cpp", {"engine/backend/sdl/SdlBackend.hpp"}, false},
        {"app/main.cpp", {"SDL.h", true}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(problemOf(c.file, c.include).has_value(), c.refused)
            << c.file << " including " << c.include.target;
}

}  // namespace
