/*
 * Finds, parses and keeps the JSON of a content folder, and turns scenes and templates into builds
 * and objects for the engine. Relative names go through resolve, the files through parseJsonFile,
 * and the results into one cache per kind, so later calls share the same parsed data; a failed
 * load is not kept, and the next call tries again. A scene name is first looked up in the
 * catalogue, while a template name leads straight to its file. Tile maps go another way: keepMap
 * takes a map already read, with stamps of its files, and cachedMap hands it back only while those
 * stamps still match.
 */
#include "engine/content/ContentLibrary.hpp"

#include "engine/content/ContentJson.hpp"
#include "engine/content/MapObjects.hpp"
#include "engine/content/SceneBuilder.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/JsonNumbers.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/Platform.hpp"

namespace engine {

namespace {
// Either failure sets `error`: here when the file cannot be read, in parseContentJson when its
// text is refused. No packed lists are asked for, so every list arrives as plain JSON.
bool parseJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!readFile(file, text)) {
        error = file.string() + ": cannot read the file";
        return false;
    }
    return parseContentJson(text, file.string(), out, error);
}

// The engine's scenes come from the content folder whenever this module is linked (it always
// is, whole).
[[maybe_unused]] const bool providesScenes =
    SceneSource::provide([](const std::filesystem::path& root, Log& log) -> std::unique_ptr<SceneSource> {
        return std::make_unique<ContentLibrary>(root, log);
    });
}  // namespace

// Faults in either file are logged, not thrown: the library carries on with default settings or an
// empty catalogue. A file that is simply absent brings no message here.
ContentLibrary::ContentLibrary(std::filesystem::path root, Log& log) : root_(std::move(root)), log_(log) {
    std::string error;
    std::error_code ec;  // a folder that cannot be entered reads as empty; the loads then say so
    auto gameFile = root_ / "game.json";
    if (std::filesystem::exists(gameFile, ec)) {
        if (!parseJsonFile(gameFile, config_, error) || !config_.is_object()) {
            // `error` is still empty when the text parsed but its top is, say, a list; only then
            // is the reason written here.
            log_.error("content: " + (error.empty() ? gameFile.string() + ": not an object" : error));
            // gameConfig() promises an object and the settings readers look keys up in it, so
            // whatever the parse left is replaced.
            config_ = nlohmann::json::object();
        }
        // Has to follow the parse, as it looks in config_. After a refused file it finds no key
        // and the default size stands.
        readReferenceResolution(gameFile);
    }
    if (std::filesystem::exists(root_ / "scenes" / "catalogue.json", ec) && !loadCatalogue(error))
        log_.error("content: " + error);
}

std::optional<std::filesystem::path> ContentLibrary::resolve(std::string_view relative) const {
    std::filesystem::path rel(relative);
    if (rel.is_absolute()) return std::nullopt;
    // Goes by the parts of the path as written, without touching the disk: "maps/../texts.json" is
    // refused although it would end inside the folder, while a file called "a..b" passes.
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    return root_ / rel;
}

bool ContentLibrary::loadCatalogue(std::string& error) {
    // Emptied before reading, so a failed reload leaves no scenes rather than the old list.
    catalogue_.clear();
    nlohmann::json j;
    auto file = root_ / "scenes" / "catalogue.json";
    if (!parseJsonFile(file, j, error)) return false;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        error = file.string() + ": expected {\"scenes\": [...]}";
        return false;
    }
    for (auto& s : j["scenes"]) {
        if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
            !s["file"].is_string()) {
            error = file.string() + ": every scene needs a \"name\" and a \"file\"";
            // The catalogue is taken whole or not at all: a fault in the third scene also drops
            // the two already added.
            catalogue_.clear();
            return false;
        }
        catalogue_.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
    }
    return true;
}

// The pointer leads into catalogue_, so it holds only until loadCatalogue or addScene changes the
// list. When two entries share a name the first one wins, here and in sceneIndex.
const CatalogueEntry* ContentLibrary::findScene(std::string_view name) const {
    for (auto& e : catalogue_)
        if (e.name == name) return &e;
    return nullptr;
}

int ContentLibrary::sceneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < catalogue_.size(); ++i)
        if (catalogue_[i].name == name) return int(i);
    return -1;
}

std::shared_ptr<const SceneData> ContentLibrary::parse(const std::filesystem::path& file, std::string name,
                                                       std::string& error) {
    auto data = std::make_shared<SceneData>();
    data->name = std::move(name);
    data->file = file;
    if (!parseJsonFile(file, data->root, error)) return nullptr;
    return data;
}

std::shared_ptr<const SceneData> ContentLibrary::scene(std::string_view name, std::string& error) {
    // Asked before the catalogue, so a scene given to addScene is found here and its made-up file
    // name is never opened.
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    const CatalogueEntry* entry = findScene(name);
    if (!entry) {
        error = "no scene named \"" + std::string(name) + "\" in the catalogue";
        return nullptr;
    }
    // The prefix does not hide a climbing path: an entry "../x.json" becomes "scenes/../x.json",
    // and resolve refuses its ".." part.
    auto path = resolve("scenes/" + entry->file);
    if (!path) {
        error = "scene \"" + std::string(name) + "\": bad file name \"" + entry->file + "\"";
        return nullptr;
    }
    auto data = parse(*path, std::string(name), error);
    if (data) scenes_.emplace(std::string(name), data);
    return data;
}

std::shared_ptr<const SceneData> ContentLibrary::templ(std::string_view name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    auto path = resolve("templates/" + std::string(name) + ".json");
    // Templates lie directly in their folder, so a name such as "enemies/bat" is refused here
    // although resolve would accept it.
    if (!path || name.find('/') != std::string_view::npos) {
        error = "bad template name \"" + std::string(name) + "\"";
        return nullptr;
    }
    std::error_code ec;
    // Asked apart from the read, so that a misspelt name is reported as an unknown template and
    // not as an unreadable file.
    if (!std::filesystem::exists(*path, ec)) {
        error = "no template named \"" + std::string(name) + "\"";
        return nullptr;
    }
    auto data = parse(*path, std::string(name), error);
    if (data) templates_.emplace(std::string(name), data);
    return data;
}

std::shared_ptr<const nlohmann::json> ContentLibrary::json(std::string_view relative, std::string& error) {
    // The key is the path as the caller wrote it: "a.json" and "./a.json" are parsed and kept
    // separately.
    if (auto it = json_.find(relative); it != json_.end()) return it->second;
    auto path = resolve(relative);
    if (!path) {
        error = "bad content path \"" + std::string(relative) + "\"";
        return nullptr;
    }
    auto j = std::make_shared<nlohmann::json>();
    if (!parseJsonFile(*path, *j, error)) return nullptr;
    json_.emplace(std::string(relative), j);
    return j;
}

std::optional<std::vector<std::string>> ContentLibrary::strings(std::string_view relative, std::string_view key,
                                                                std::string& error) {
    auto j = json(relative, error);
    if (!j) return std::nullopt;
    auto fail = [&](const std::string& why) {
        error = std::string(relative) + ": \"" + std::string(key) + "\" " + why;
        return std::nullopt;
    };
    // A file whose top is not an object has no keys; end() lets it fail as a missing key does.
    auto it = j->is_object() ? j->find(std::string(key)) : j->end();
    if (it == j->end()) return fail("is missing");
    if (!it->is_array()) return fail("must be a list of strings");
    std::vector<std::string> out;
    out.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        // One wrong entry refuses the whole list. The message counts from 0, so the second line is
        // "entry 1".
        if (!(*it)[i].is_string()) return fail("entry " + std::to_string(i) + " is not a string");
        out.push_back((*it)[i].get<std::string>());
    }
    return out;
}

std::optional<std::string> ContentLibrary::string(std::string_view relative, std::string_view key,
                                                  std::string& error) {
    auto j = json(relative, error);
    if (!j) return std::nullopt;
    auto it = j->is_object() ? j->find(std::string(key)) : j->end();
    if (it == j->end() || !it->is_string()) {
        error = std::string(relative) + ": \"" + std::string(key) + "\" must be a string";
        return std::nullopt;
    }
    return it->get<std::string>();
}

Vec2 ContentLibrary::referenceResolution() const { return reference_; }

void ContentLibrary::readReferenceResolution(const std::filesystem::path& file) {
    auto it = config_.find("referenceResolution");
    if (it == config_.end()) return;
    // The picture is allocated at this size: keep it to what a screen can be.
    constexpr float kLargest = 16384;
    // Filled apart from reference_, so a pair with one good number and one bad never gets half
    // into use.
    Vec2 size;
    // Both sides must pass: [1920, 1080] is taken, [0, 720] and [1920] are not. On a refusal
    // reference_ keeps its initial 1280x720, which the message repeats; change them together.
    if (it->is_array() && it->size() == 2 && jsonToFloat((*it)[0], size.x) && jsonToFloat((*it)[1], size.y) &&
        size.x >= 1 && size.y >= 1 && size.x <= kLargest && size.y <= kLargest)
        reference_ = size;
    else
        log_.error("content: " + file.string() + ": \"referenceResolution\" must be [width, height], 1 to 16384 pixels; " +
                   "using 1280x720");
}

std::string ContentLibrary::appName() const {
    auto it = config_.find("appName");
    // A missing name and one that is not a string both fall back to the built-in one without a log
    // line.
    return it != config_.end() && it->is_string() ? it->get<std::string>() : std::string("vovodevoru");
}

void ContentLibrary::addScene(std::string name, nlohmann::json root) {
    auto data = std::make_shared<SceneData>();
    data->name = name;
    data->file = "<" + name + ">";
    data->root = std::move(root);
    // A name already in the catalogue keeps its place in the start order; only a new one is added
    // at the end.
    if (!findScene(name)) catalogue_.push_back({name, data->file.string()});
    // Assigned, not emplaced, so the new data replaces a scene of that name parsed earlier.
    scenes_[name] = data;
}

void ContentLibrary::addTemplate(std::string name, nlohmann::json root) {
    auto data = std::make_shared<SceneData>();
    data->name = name;
    data->file = "<template " + name + ">";
    data->root = std::move(root);
    templates_[name] = data;
}

std::unique_ptr<SceneBuild> ContentLibrary::buildScene(Engine& engine, std::string_view name, std::string& error) {
    auto data = scene(name, error);
    if (!data) return nullptr;
    return std::make_unique<SceneBuilder>(engine, std::move(data));
}

std::unique_ptr<GameObject> ContentLibrary::buildTemplate(Engine& engine, std::string_view name, std::string& error) {
    auto data = templ(name, error);
    return data ? SceneBuilder::buildTemplate(engine, std::move(data), error) : nullptr;
}

namespace {
// Uses the error_code forms, which do not throw: a file that is gone gives false, and the outputs
// then mean nothing.
bool stamp(const std::filesystem::path& file, std::filesystem::file_time_type& written, std::uintmax_t& size) {
    std::error_code ec;
    written = std::filesystem::last_write_time(file, ec);
    if (ec) return false;
    size = std::filesystem::file_size(file, ec);
    return !ec;
}
}  // namespace

std::shared_ptr<const TiledMap> ContentLibrary::cachedMap(const std::filesystem::path& file) const {
    auto it = maps_.find(file);
    if (it == maps_.end()) return nullptr;
    // Every file is asked about at each call, since a saved tileset changes the map as much as the
    // map file itself does.
    for (const FileStamp& f : it->second.files) {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        // Any difference counts, an older time too, as when a former copy is put back. The size
        // also catches a second save that falls within the same tick of the file clock.
        if (!stamp(f.file, written, size) || written != f.written || size != f.size) {
            // Dropping the entry also drops the object lists made from the old map. Whoever still
            // holds the map keeps it alive through its shared_ptr.
            maps_.erase(it);
            return nullptr;
        }
    }
    return it->second.map;
}

void ContentLibrary::keepMap(const std::filesystem::path& file, std::shared_ptr<const TiledMap> map) const {
    KeptMap kept;
    std::vector<std::filesystem::path> files{file};
    for (const TiledTileset& t : map->tilesets)
        if (!t.source.empty())
            if (auto tileset = resolve(t.source)) files.push_back(*tileset);
    for (auto& f : files) {
        FileStamp s{std::move(f), {}, 0};
        // A map with a file that cannot be stamped is not kept at all, as a later change to that
        // file could not be noticed.
        if (!stamp(s.file, s.written, s.size)) return;
        kept.files.push_back(std::move(s));
    }
    kept.map = std::move(map);
    // `files` holds copies, so the moves above leave `file` whole for the key. The assignment
    // replaces an older entry together with its object lists.
    maps_[file] = std::move(kept);
}

std::shared_ptr<const nlohmann::json> ContentLibrary::mapObjects(const TiledMap& map, std::string_view objectPath) const {
    KeptMap* kept = nullptr;
    // Matched by address, not by file or content: only the very map handed to keepMap finds its
    // entry. Another map is translated afresh at each call and nothing is kept for it.
    for (auto& [file, k] : maps_)
        if (k.map.get() == &map) kept = &k;
    if (kept)
        if (auto it = kept->objects.find(objectPath); it != kept->objects.end()) return it->second;
    // The paths inside the list begin with objectPath, so a list made for one place cannot serve
    // another. If the translation throws, nothing is stored.
    auto objects = std::make_shared<const nlohmann::json>(mapObjectsToScene(map, objectPath));
    if (kept) kept->objects.emplace(std::string(objectPath), objects);
    return objects;
}

}  // namespace engine
