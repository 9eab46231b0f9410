#pragma once
// The game's content folder: the scene catalogue, scene and template files (parsed once and
// kept), and the game's own settings file (title, reference resolution, data folder name).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.hpp"
#include "engine/core/SceneSource.hpp"

namespace engine {

class Log;
class TiledMap;

/// A parsed scene or template file.
struct SceneData {
    std::string name;  // scene name, or template name
    std::filesystem::path file;
    nlohmann::json root;
};

struct CatalogueEntry {
    std::string name;  // exact, with spaces and accents
    std::string file;  // relative to content/scenes
};

/// The content folder, and through it the engine's source of scenes and templates.
class ContentLibrary : public SceneSource {
public:
    ContentLibrary(std::filesystem::path root, Log& log);

    const std::filesystem::path& root() const { return root_; }
    /// A path inside the content folder. Refuses paths that climb out of it.
    std::optional<std::filesystem::path> resolve(std::string_view relative) const;

    /// The scenes in start order. The first one is where the game begins.
    const std::vector<CatalogueEntry>& catalogue() const { return catalogue_; }
    const CatalogueEntry* findScene(std::string_view name) const;
    int sceneIndex(std::string_view name) const;
    /// Reads the catalogue again (tests point the engine at fixture folders).
    bool loadCatalogue(std::string& error);

    /// The parsed file of a scene; null with `error` set when it is missing or not JSON.
    std::shared_ptr<const SceneData> scene(std::string_view name, std::string& error);
    /// The parsed file of a template (content/templates/NAME.json).
    std::shared_ptr<const SceneData> templ(std::string_view name, std::string& error);
    /// Any JSON file of the content folder (texts, tables).
    std::shared_ptr<const nlohmann::json> json(std::string_view relative, std::string& error);
    /// The list of strings under `key` of a content JSON file (a text asset's lines). Nothing,
    /// with `error` naming the file and the key, when the file is missing or not JSON, or the
    /// key is absent or not a list of strings.
    std::optional<std::vector<std::string>> strings(std::string_view relative, std::string_view key,
                                                    std::string& error);
    /// The string under `key` of a content JSON file; nothing (with `error`) as for `strings`.
    std::optional<std::string> string(std::string_view relative, std::string_view key, std::string& error);

    /// A tile map read before from `file`, while the file and the tileset files it names are
    /// as they were then; null otherwise. Maps are read whole (every layer's tiles), and a scene
    /// or a theme switched on again needs the same map: it is read once, and again after Tiled
    /// saves the map or one of its tilesets.
    std::shared_ptr<const TiledMap> cachedMap(const std::filesystem::path& file) const;
    void keepMap(const std::filesystem::path& file, std::shared_ptr<const TiledMap> map) const;
    /// The scene objects that a map's object layers become below the object at `objectPath`
    /// (mapObjectsToScene, which throws ContentError). A kept map keeps them, one list for each
    /// place it is put: a level entered again builds the same objects from them.
    std::shared_ptr<const nlohmann::json> mapObjects(const TiledMap& map, std::string_view objectPath) const;

    /// Settings of the game itself (content/game.json); empty object when absent.
    const nlohmann::json& gameConfig() const { return config_; }
    Vec2 referenceResolution() const override;
    std::string appName() const override;

    /// Adds a scene or template made in code (tests).
    void addScene(std::string name, nlohmann::json root);
    void addTemplate(std::string name, nlohmann::json root);

    // SceneSource
    bool hasScene(std::string_view name) const override { return findScene(name) != nullptr; }
    std::unique_ptr<SceneBuild> buildScene(Engine& engine, std::string_view name, std::string& error) override;
    std::unique_ptr<GameObject> buildTemplate(Engine& engine, std::string_view name, std::string& error) override;
    ContentLibrary& library() override { return *this; }

private:
    std::shared_ptr<const SceneData> parse(const std::filesystem::path& file, std::string name, std::string& error);
    void readReferenceResolution(const std::filesystem::path& file);
    std::filesystem::path root_;
    Log& log_;
    nlohmann::json config_ = nlohmann::json::object();
    Vec2 reference_{1280, 720};
    std::vector<CatalogueEntry> catalogue_;
    std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> scenes_, templates_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> json_;
    /// A file as it was when read: a change of either says it was saved again.
    struct FileStamp {
        std::filesystem::path file;
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
    };
    struct KeptMap {
        std::vector<FileStamp> files;  // the map's, then its external tilesets'
        std::shared_ptr<const TiledMap> map;
        std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> objects;  // by object path
    };
    mutable std::map<std::filesystem::path, KeptMap> maps_;
};

}  // namespace engine
