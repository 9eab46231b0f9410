/*
 * Turns a map in Tiled's JSON form into a checked TiledMap and answers lookups on it. load()
 * resolves the path, returns a kept map if the library has one, and otherwise reads the document,
 * then the tilesets, the tile layers and the object layers, in that order, because tile ids are
 * checked against the sorted tilesets. The field readers in the unnamed namespace check type and
 * range as they go and report trouble by throwing MapError, which load() catches and turns into
 * text. The finished map is handed out as const, and tile() finds the source rectangle of a cell's
 * id in it.
 */
#include "engine/content/TiledMap.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/content/ContentJson.hpp"
#include "engine/content/ContentLibrary.hpp"
#include "engine/core/FieldCodec.hpp"
#include "engine/core/JsonNumbers.hpp"
#include "engine/storage/Platform.hpp"

namespace engine {

namespace {

using Json = nlohmann::json;

// Far beyond any level of the game (the largest ships at 92x15 tiles with 64-pixel tiles), and
// small enough that a map's cells and a tile's place in its picture stay well inside an int.
constexpr int kMaxMapSide = 4096;             // tiles
// The side limit alone would let through 4096x4096, about 16.8 million cells. This one caps the
// product, so a square map may be at most 1024x1024.
constexpr long long kMaxMapCells = 1 << 20;   // tiles in one layer
constexpr int kMaxTileSide = 4096;            // pixels
constexpr long long kMaxPictureSide = 1 << 16;  // pixels of a tileset picture
// firstGid and tileCount are both held to this, so their sum is at most 2^25. That fits an int and
// stays below the flip bits that kGidMask removes.
constexpr int kMaxTileCount = 1 << 24;        // tiles in one tileset; gids keep 28 bits

/// Thrown while reading; load() turns it into the error message.
struct MapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Does not return, so the code after a check may rely on what was checked, such as dereferencing
// an optional or iterator right after it.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw MapError(where + ": " + what); }

/// A path written in a map or tileset, relative to the folder of the file it is written in,
/// as a content path. Refuses absolute paths and paths that climb out of the content folder.
std::string contentPath(const std::string& fromFile, const std::string& written, const std::string& where) {
    // A picture "../art/a.png" written in "tilemaps/level.tmj" joins to "tilemaps/../art/a.png"
    // and normalises to "art/a.png". With "../../a.png" the normal form begins with "..", and that
    // is what gets refused. The test works only after lexically_normal() has moved any remaining
    // ".." to the front.
    std::filesystem::path p(written);
    if (written.empty() || p.is_absolute() || p.has_root_name()) fail(where, "bad path \"" + written + "\"");
    std::filesystem::path joined = (std::filesystem::path(fromFile).parent_path() / p).lexically_normal();
    if (joined.empty() || *joined.begin() == "..") fail(where, "the path \"" + written + "\" leads out of the content folder");
    return joined.generic_string();
}

/// Tile layers' ids come packed (ContentJson.hpp): the runner's map holds tens of thousands.
constexpr PackedLists kTileData{"data", "layers"};

// Reads maps and external tilesets alike. The result may be any JSON value, so callers check that
// it is an object before they use it.
Json readJson(const ContentLibrary& content, const std::string& path) {
    auto file = content.resolve(path);
    if (!file) fail(path, "bad content path");
    std::string text;
    if (!readFile(*file, text)) fail(file->string(), "cannot read the file");
    Json doc;
    std::string error;
    if (!parseContentJson(text, file->string(), doc, error, kTileData)) throw MapError(error);
    return doc;
}

// The range applies only to a value that is present; an absent optional field gives `fallback`
// unchecked. Thus imagewidth can come back as 0 for "not written". Without an explicit range a
// field accepts 0 to kMaxTileCount.
int intField(const Json& j, const char* key, const std::string& where, bool required, int fallback = 0, int min = 0,
             int max = kMaxTileCount) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) fail(where, std::string("\"") + key + "\" is missing");
        return fallback;
    }
    int n = 0;
    // jsonToInt() runs before the range test because `n` means nothing until it succeeds. A number
    // written with a fraction part, even 16.0, is no integer to the JSON library and is refused.
    if (!it->is_number_integer() || !jsonToInt(*it, n) || n < min || n > max)
        fail(where, std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not " + it->dump());
    return n;
}

// Absent means `fallback`, but a present value of another type, such as 1 or "true", is an error
// and not a fallback.
bool boolField(const Json& j, const char* key, const std::string& where, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

// Takes whole numbers as well as fractions, as far as jsonToFloat() accepts them. It sets no
// range, so callers that need one test the result themselves.
float floatField(const Json& j, const char* key, const std::string& where, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    float f = 0;
    if (!jsonToFloat(*it, f)) fail(where, std::string("\"") + key + "\" must be a number, not " + it->dump());
    return f;
}

// An absent optional field and one written as "" both give empty text, so callers cannot tell them
// apart and treat both as unset.
std::string stringField(const Json& j, const char* key, const std::string& where, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) fail(where, std::string("\"") + key + "\" is missing");
        return {};
    }
    if (!it->is_string()) fail(where, std::string("\"") + key + "\" must be text");
    return it->get<std::string>();
}

/// The members of a class value: the file gives them no type, so it comes from the JSON value.
std::vector<TiledProperty> readMembers(const Json& value, const std::string& where) {
    std::vector<TiledProperty> out;
    for (auto& [key, v] : value.items()) {
        TiledProperty m;
        m.name = key;
        int i = 0;
        float f = 0;
        if (v.is_boolean()) m.type = "bool", m.value = v.get<bool>();
        else if (v.is_number_integer() ? jsonToInt(v, i) : false) m.type = "int", m.value = i;
        else if (v.is_number_float() && jsonToFloat(v, f)) m.type = "float", m.value = f;
        else if (v.is_number()) fail(where, "member \"" + key + "\": " + v.dump() + " is out of range");
        else if (v.is_string()) m.type = "string", m.value = v.get<std::string>();
        else if (v.is_object()) m.type = "class", m.members = readMembers(v, where);
        else fail(where, "member \"" + key + "\" holds " + v.dump() + ", which no property type writes");
        out.push_back(std::move(m));
    }
    return out;
}

// An absent list is the same as an empty one. Only "class" and "object" properties are read by
// their declared type; for the others the JSON value decides what is stored. A "float" property
// written as 2 therefore keeps the type name "float" while its Value holds an int, and users of
// the value must allow for that.
std::vector<TiledProperty> readProperties(const Json& j, const std::string& where) {
    std::vector<TiledProperty> out;
    auto it = j.find("properties");
    if (it == j.end()) return out;
    if (!it->is_array()) fail(where, "\"properties\" must be a list");
    for (const Json& p : *it) {
        // Gives end() when the entry is not an object, so the four lookups below can run before
        // the check that reports such an entry.
        auto member = [&p](const char* key) { return p.is_object() ? p.find(key) : p.end(); };
        auto name = member("name"), value = member("value"), type = member("type"), custom = member("propertytype");
        if (!p.is_object() || name == p.end() || !name->is_string() || value == p.end())
            fail(where, "every property needs a \"name\" and a \"value\"");
        TiledProperty prop;
        prop.name = name->get<std::string>();
        // A property without a type is taken as "string", but its value is still stored by its
        // JSON kind.
        prop.type = type != p.end() && type->is_string() ? type->get<std::string>() : "string";
        if (custom != p.end() && custom->is_string()) prop.propertyType = custom->get<std::string>();
        const Json& v = *value;
        std::string what = where + ": property \"" + prop.name + "\"";
        int i = 0;
        float f = 0;
        if (prop.type == "class") {
            if (!v.is_object()) fail(what, "a class property's value must be an object of members");
            prop.members = readMembers(v, what);
        } else if (prop.type == "object") {
            // Object ids are kept as plain ints, with 0 for none. Nothing here checks that an
            // object with that id exists in the map.
            if (!v.is_number_integer() || !jsonToInt(v, i) || i < 0) fail(what, "an object property's value must be an object id");
            prop.value = i;
        } else if (v.is_boolean()) prop.value = v.get<bool>();
        else if (v.is_number_integer() ? jsonToInt(v, i) : false) prop.value = i;
        else if (v.is_number_float() && jsonToFloat(v, f)) prop.value = f;
        else if (v.is_number()) fail(where, "property \"" + prop.name + "\": " + v.dump() + " is out of range");
        else if (v.is_string()) prop.value = v.get<std::string>();
        else prop.value = v.dump();
        out.push_back(std::move(prop));
    }
    return out;
}

/// The fields of a tileset, embedded in the map or in a file of its own.
void readTilesetFields(const ContentLibrary& content, const Json& j, const std::string& file, const std::string& where,
                       TiledTileset& t) {
    // `file` is the file these fields are written in, and the picture's path is relative to it:
    // the map for an embedded tileset, the tileset's own file for an external one. firstGid and
    // source are not touched, as they belong to the map's entry.
    if (!j.is_object()) fail(where, "a tileset must be an object");
    if (j.contains("tiles") && !j.contains("image"))
        fail(where, "tilesets made of separate pictures are not supported; use one tileset picture");
    t.name = stringField(j, "name", where, false);
    t.tileWidth = intField(j, "tilewidth", where, true, 0, 1, kMaxTileSide);
    t.tileHeight = intField(j, "tileheight", where, true, 0, 1, kMaxTileSide);
    t.tileCount = intField(j, "tilecount", where, true, 0, 1, kMaxTileCount);
    // At least 1, because the row count below and tile() both divide by it.
    t.columns = intField(j, "columns", where, true, 0, 1, kMaxTileCount);
    t.margin = intField(j, "margin", where, false, 0, 0, kMaxTileSide);
    t.spacing = intField(j, "spacing", where, false, 0, 0, kMaxTileSide);
    t.image = contentPath(file, stringField(j, "image", where, true), where);
    std::error_code ec;
    // Only the picture's presence is checked; it is not opened here. The error_code form makes a
    // file system error count as a missing picture instead of throwing.
    if (auto picture = content.resolve(t.image); !picture || !std::filesystem::is_regular_file(*picture, ec))
        fail(where, "its picture \"" + t.image + "\" is missing");
    t.imageWidth = intField(j, "imagewidth", where, false, 0, 0, int(kMaxPictureSide));
    t.imageHeight = intField(j, "imageheight", where, false, 0, 0, int(kMaxPictureSide));
    // Where the last column and row end, in 64 bits: the tile lookup works in int after this.
    long long rows = (t.tileCount + t.columns - 1) / t.columns;
    // Spacing lies between tiles only, so there is one gap fewer than there are columns. With
    // margin 1, 10 columns of 16 pixels and spacing 2 this is 1 + 160 + 18 = 179. Rows round up:
    // 25 tiles in 10 columns take (25 + 9) / 10 = 3 rows.
    long long right = t.margin + (long long)t.columns * t.tileWidth + (t.columns - 1LL) * t.spacing;
    long long bottom = t.margin + rows * t.tileHeight + (rows - 1) * t.spacing;
    if (right > kMaxPictureSide || bottom > kMaxPictureSide)
        fail(where, "its tiles span " + std::to_string(right) + "x" + std::to_string(bottom) +
                        " pixels; a tileset picture is at most " + std::to_string(kMaxPictureSide) + " pixels a side");
    // A width of 0 means the file gave none, and then there is nothing to compare with.
    if (t.imageWidth > 0 && right > t.imageWidth)
        fail(where, "its " + std::to_string(t.columns) + " columns do not fit in a picture " +
                        std::to_string(t.imageWidth) + " pixels wide");
}

// `index` is the tileset's place in the map's list, used in messages because the name is not known
// yet.
TiledTileset readTileset(const ContentLibrary& content, const Json& j, const std::string& mapFile, int index) {
    std::string where = mapFile + ": tileset " + std::to_string(index);
    if (!j.is_object()) fail(where, "a tileset must be an object");
    TiledTileset t;
    // Read from the map's entry even for an external tileset, since the same tileset file can
    // start at a different id in each map.
    t.firstGid = intField(j, "firstgid", where, true, 0, 1, kMaxTileCount);
    if (auto src = j.find("source"); src != j.end()) {
        if (!src->is_string()) fail(where, "\"source\" must be text");
        t.source = contentPath(mapFile, src->get<std::string>(), where);
        std::string ext = std::filesystem::path(t.source).extension().string();
        if (ext == ".tsx")
            fail(where, "\"" + t.source + "\" is an XML tileset; export it as JSON (.tsj)");
        // The inner error already names the tileset file. Catching it here puts the map and
        // tileset index in front, so the message shows which map led to it.
        try {
            Json doc = readJson(content, t.source);
            readTilesetFields(content, doc, t.source, t.source, t);
        } catch (const MapError& e) {
            fail(where, e.what());  // the map, then the tileset file and what is wrong with it
        }
    } else {
        readTilesetFields(content, j, mapFile, where, t);
    }
    return t;
}

// Returns exactly `expected` ids or throws. TiledLayer::gid() indexes the list by row * width +
// col without checking its length, so it relies on this.
std::vector<std::uint32_t> readTileData(const Json& layer, std::size_t expected, const std::string& where) {
    // An empty "compression" means none and is let through; any other value, text or not, is
    // refused.
    if (layer.contains("compression") && !(layer["compression"].is_string() && layer["compression"].get<std::string>().empty()))
        fail(where, "compressed tile data is not supported; save the layer as CSV");
    std::string encoding = stringField(layer, "encoding", where, false);
    if (encoding.empty()) encoding = "csv";
    if (encoding != "csv") fail(where, "\"" + encoding + "\" tile data is not supported; save the layer as CSV");
    auto it = layer.find("data");
    if (it == layer.end()) fail(where, "\"data\" is missing");
    std::vector<std::uint32_t> gids;
    if (it->is_binary()) {
        // Packed by the reader: every id already a whole number that fits.
        const auto& bytes = it->get_binary();
        gids.resize(bytes.size() / sizeof(std::uint32_t));
        // The bytes are copied because a byte buffer need not be aligned for 32-bit reads. The
        // copy is skipped for an empty list, whose data pointers may be null.
        if (!gids.empty()) std::memcpy(gids.data(), bytes.data(), gids.size() * sizeof(std::uint32_t));
    } else if (it->is_array()) {
        gids.reserve(std::min(expected, it->size()));  // never more than the file holds
        for (const Json& v : *it) {
            // A whole number may be stored as signed or unsigned, so a signed one passes if it is
            // not negative. Flip flags sit in the top bits, which is why ids up to 0xFFFFFFFF are
            // valid.
            if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0))
                fail(where, "tile data must be whole numbers, not " + v.dump());
            // Tested in 64 bits first, since reading it straight as 32 bits would silently drop
            // the high bits.
            if (v.get<unsigned long long>() > 0xFFFFFFFFull) fail(where, "tile id " + v.dump() + " is too large");
            gids.push_back(v.get<std::uint32_t>());
        }
    } else if (it->is_string()) {
        // CSV text: numbers separated by commas, with any line breaks between them.
        const std::string& text = it->get_ref<const std::string&>();
        // Each number needs at least a digit and a comma, apart from the last: "1,2,3" has 5
        // characters and gives 5 / 2 + 1 = 3. The text's own length thus bounds the memory
        // reserved.
        gids.reserve(std::min(expected, text.size() / 2 + 1));
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
            if (i == text.size()) break;
            // The digit loop stops once `n` passes 0xFFFFFFFF, so one more digit can never
            // overflow the 64 bits, and the test below sees the excess.
            unsigned long long n = 0;
            std::size_t start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9' && n <= 0xFFFFFFFFull) n = n * 10 + unsigned(text[i++] - '0');
            // `i == start` means no digit was found, which catches an empty entry as in "1,,2" and
            // a minus sign. A comma at the very end is accepted, because the loop ends there
            // without expecting a number.
            if (i == start || n > 0xFFFFFFFFull) fail(where, "bad CSV tile data near character " + std::to_string(start));
            gids.push_back(std::uint32_t(n));
            while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
            if (i < text.size()) {
                if (text[i] != ',') fail(where, "bad CSV tile data near character " + std::to_string(i));
                ++i;
            }
        }
    } else {
        fail(where, "\"data\" must be a list of tile ids or CSV text");
    }
    if (gids.size() != expected)
        fail(where, "has " + std::to_string(gids.size()) + " tiles; its size needs " + std::to_string(expected));
    return gids;
}

// What a layer takes over from the groups around it. The defaults are neutral, so the top level
// changes nothing: empty prefix, visible, opacity 1, no offset.
struct LayerContext {
    std::string prefix;
    bool visible = true;
    float opacity = 1;
    Vec2 offset{};
};

// Appends tile layers to `out` in file order, flattening groups by recursion. map.tilesets must
// already be complete and sorted, since every non-empty cell is looked up in it.
void readLayers(const Json& list, const TiledMap& map, const LayerContext& ctx, std::vector<TiledLayer>& out) {
    if (!list.is_array()) fail(map.file, "\"layers\" must be a list");
    for (const Json& j : list) {
        // Names the layer by a number until its name has been read; after that the message uses
        // the full path through its groups.
        std::string where = map.file + ": layer " + std::to_string(out.size());
        if (!j.is_object()) fail(where, "a layer must be an object");
        std::string name = stringField(j, "name", where, false);
        where = map.file + ": layer \"" + ctx.prefix + name + "\"";
        std::string type = stringField(j, "type", where, true);
        LayerContext inner;
        inner.prefix = ctx.prefix + name + "/";
        // A hidden group hides everything in it, opacities multiply and offsets add. A layer at
        // 0.5 in a group at 0.5 ends up at 0.25. These are worked out before the type is looked
        // at, so the checks below cover groups and object layers too.
        inner.visible = ctx.visible && boolField(j, "visible", where, true);
        inner.opacity = ctx.opacity * floatField(j, "opacity", where, 1);
        inner.offset = ctx.offset + Vec2{floatField(j, "offsetx", where, 0), floatField(j, "offsety", where, 0)};
        // The offsets of nested groups add up; they place colliders, which want finite numbers.
        constexpr float kMaxOffset = 1e7f;
        // Written as a negated "within range" so that a NaN, which fails every comparison, is
        // refused as well. The opacity test below does the same.
        if (!(std::fabs(inner.offset.x) <= kMaxOffset && std::fabs(inner.offset.y) <= kMaxOffset))
            fail(where, "its offset is beyond 10000000 pixels");
        if (!(inner.opacity >= 0 && inner.opacity <= 1)) fail(where, "\"opacity\" must be from 0 to 1");
        if (type == "group") {
            if (j.contains("layers")) readLayers(j["layers"], map, inner, out);
            continue;
        }
        // Skipping is not an error. Object layers are read later by readObjectLayers().
        if (type != "tilelayer") continue;  // object and image layers carry nothing the engine draws
        if (j.contains("chunks")) fail(where, "chunked layers belong to infinite maps, which are not supported");
        TiledLayer layer;
        layer.name = ctx.prefix + name;
        // A layer without a size takes the map's; one with a size must match it exactly, so all
        // layers share one grid.
        layer.width = intField(j, "width", where, false, map.width, 1, kMaxMapSide);
        layer.height = intField(j, "height", where, false, map.height, 1, kMaxMapSide);
        if (layer.width != map.width || layer.height != map.height)
            fail(where, "is " + std::to_string(layer.width) + "x" + std::to_string(layer.height) + " tiles in a map of " +
                            std::to_string(map.width) + "x" + std::to_string(map.height));
        layer.gids = readTileData(j, std::size_t(layer.width) * std::size_t(layer.height), where);
        layer.visible = inner.visible;
        layer.opacity = inner.opacity;
        layer.offset = inner.offset;
        layer.properties = readProperties(j, where);
        // Every tile must come from a tileset; the one that held a tile mostly holds the next.
        const TiledTileset* last = nullptr;
        for (std::size_t i = 0; i < layer.gids.size(); ++i) {
            std::uint32_t gid = layer.gids[i] & TiledMap::kGidMask;
            // `last` only saves repeated searches; the result is the same without it. Cell 0 is
            // empty and needs no tileset, so a map of empty cells loads even with no tilesets at
            // all.
            if (gid == 0 || (last && last->contains(gid))) continue;
            TileRef ref;
            // The flags are masked off already, and only the found tileset is used from `ref`. i %
            // width and i / width turn the index back into a cell: index 25 in a layer 10 wide is
            // column 5, row 2.
            if (!map.tile(gid, ref))
                fail(where, "tile id " + std::to_string(gid) + " at column " + std::to_string(i % layer.width) + ", row " +
                                std::to_string(i / layer.width) + " is in no tileset");
            last = ref.tileset;
        }
        out.push_back(std::move(layer));
    }
}


// The id is read first so that later errors can name the object by it. Only the kind of shape is
// kept: a polygon's points, a text's content and a tile object's gid are not stored.
TiledObject readObject(const Json& j, const std::string& layerWhere) {
    if (!j.is_object()) fail(layerWhere, "an object must be an object");
    TiledObject o;
    o.id = intField(j, "id", layerWhere, true, 0, 1);
    std::string where = layerWhere + ": object id " + std::to_string(o.id);
    o.name = stringField(j, "name", where, false);
    // Tiled 1.9 wrote an object's class as "class"; 1.8 and 1.10 on write it as "type".
    o.className = stringField(j, "class", where, false);
    if (o.className.empty()) o.className = stringField(j, "type", where, false);
    o.x = floatField(j, "x", where, 0);
    o.y = floatField(j, "y", where, 0);
    o.width = floatField(j, "width", where, 0);
    o.height = floatField(j, "height", where, 0);
    o.rotation = floatField(j, "rotation", where, 0);
    o.visible = boolField(j, "visible", where, true);
    o.templateFile = stringField(j, "template", where, false);
    // The first match wins, and an object with none of these marks stays a Rectangle. "point" and
    // "ellipse" are flags that must be true, while for the others the key's presence is enough.
    if (boolField(j, "point", where, false)) o.shape = TiledObject::Shape::Point;
    else if (boolField(j, "ellipse", where, false)) o.shape = TiledObject::Shape::Ellipse;
    else if (j.contains("polygon")) o.shape = TiledObject::Shape::Polygon;
    else if (j.contains("polyline")) o.shape = TiledObject::Shape::Polyline;
    else if (j.contains("text")) o.shape = TiledObject::Shape::Text;
    else if (j.contains("gid")) o.shape = TiledObject::Shape::Tile;
    o.properties = readProperties(j, where);
    return o;
}

/// The object layers below `list`, groups kept as groups; `ids` catches an id used twice, since
/// object properties refer to objects by id.
void readObjectLayers(const Json& list, const std::string& file, const std::string& prefix,
                      std::vector<TiledObjectLayer>& out, std::set<int>& ids) {
    // Runs after readLayers() has walked the same tree, which has already refused lists that are
    // not arrays and entries that are not objects. This loop does not repeat those checks.
    for (const Json& j : list) {
        std::string name = stringField(j, "name", file, false);
        std::string where = file + ": layer \"" + prefix + name + "\"";
        std::string type = stringField(j, "type", where, true);
        if (type != "group" && type != "objectgroup") continue;
        TiledObjectLayer layer;
        layer.id = intField(j, "id", where, false, 0);
        // The bare name, unlike a tile layer's joined one, because the tree itself keeps the
        // groups. `prefix` serves only the messages.
        layer.name = name;
        layer.group = type == "group";
        layer.visible = boolField(j, "visible", where, true);
        // The layer's own offset, not added to its groups' as in readLayers(). Whoever places the
        // objects has to add up the offsets along the tree.
        layer.offset = {floatField(j, "offsetx", where, 0), floatField(j, "offsety", where, 0)};
        layer.properties = readProperties(j, where);
        if (layer.group) {
            if (j.contains("layers")) readObjectLayers(j["layers"], file, prefix + name + "/", layer.layers, ids);
            // An object layer with no objects is still kept; only groups that end up without
            // children are dropped.
            if (layer.layers.empty()) continue;  // tile layers only
        } else if (auto objects = j.find("objects"); objects != j.end()) {
            if (!objects->is_array()) fail(where, "\"objects\" must be a list");
            for (const Json& o : *objects) {
                layer.objects.push_back(readObject(o, where));
                int id = layer.objects.back().id;
                // The same set is passed down through all groups, so the ids are unique over the
                // whole map and not just within a layer.
                if (!ids.insert(id).second) fail(where, "object id " + std::to_string(id) + " is used twice in the map");
            }
        }
        out.push_back(std::move(layer));
    }
}

}  // namespace

// Returns the first match, or null. The pointer leads into `properties` and lasts only as long as
// that list stays unchanged.
const TiledProperty* TiledObject::property(std::string_view n) const {
    for (const TiledProperty& p : properties)
        if (p.name == n) return &p;
    return nullptr;
}

const TiledProperty* TiledLayer::property(std::string_view n) const {
    for (const TiledProperty& p : properties)
        if (p.name == n) return &p;
    return nullptr;
}

// A property that exists but holds something other than a bool, such as the text "true", gives the
// fallback as well.
bool TiledLayer::boolProperty(std::string_view n, bool fallback) const {
    const TiledProperty* p = property(n);
    return p && std::holds_alternative<bool>(p->value) ? std::get<bool>(p->value) : fallback;
}

// Takes the joined name, as in "Walls/Solid". If two layers share it, the first in the list is
// returned.
const TiledLayer* TiledMap::layer(std::string_view name) const {
    for (const TiledLayer& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

// `out` is written only when a tileset matches, so after false it still holds what the caller put
// in it. The tileset pointer leads into this map and must not outlive it.
bool TiledMap::tile(std::uint32_t raw, TileRef& out) const {
    std::uint32_t gid = raw & kGidMask;
    if (gid == 0) return false;
    // load() refuses overlapping id ranges, so at most one tileset can match and the direction of
    // the search does not change the result.
    for (std::size_t i = tilesets.size(); i-- > 0;) {
        const TiledTileset& t = tilesets[i];
        if (!t.contains(gid)) continue;
        out.tileset = &t;
        out.tilesetIndex = int(i);
        out.localId = int(gid - std::uint32_t(t.firstGid));
        // With firstGid 101, gid 113 is local tile 12. In 10 columns of 16-pixel tiles with margin
        // 1 and spacing 2 that is column 2, row 1, so x = 1 + 2 * 18 = 37 and y = 1 + 1 * 18 = 19.
        out.x = t.margin + (out.localId % t.columns) * (t.tileWidth + t.spacing);
        out.y = t.margin + (out.localId / t.columns) * (t.tileHeight + t.spacing);
        out.width = t.tileWidth;
        out.height = t.tileHeight;
        out.flipHorizontal = (raw & kFlipHorizontal) != 0;
        out.flipVertical = (raw & kFlipVertical) != 0;
        out.flipDiagonal = (raw & kFlipDiagonal) != 0;
        return true;
    }
    return false;
}

// `error` is written only on failure and is not cleared on success, so the returned pointer is
// what tells the two apart.
std::shared_ptr<const TiledMap> TiledMap::load(const ContentLibrary& content, std::string_view path, std::string& error) {
    auto map = std::make_shared<TiledMap>();
    std::optional<std::filesystem::path> resolved;
    try {
        std::string file = contentPath("", std::string(path), "tile map \"" + std::string(path) + "\"");
        resolved = content.resolve(file);
        // A path that does not resolve is not reported here: readJson() resolves it again and
        // fails with the message.
        if (resolved)
            if (auto kept = content.cachedMap(*resolved)) return kept;
        // Set before anything is parsed, so that the last handler below can name the file.
        map->file = file;
        Json doc = readJson(content, file);
        if (!doc.is_object()) fail(file, "a map must be an object");
        std::string orientation = stringField(doc, "orientation", file, true);
        if (orientation != "orthogonal") fail(file, "\"" + orientation + "\" maps are not supported; use an orthogonal one");
        if (boolField(doc, "infinite", file, false)) fail(file, "infinite maps are not supported; turn \"Infinite\" off in the map's properties");
        map->width = intField(doc, "width", file, true, 0, 1, kMaxMapSide);
        map->height = intField(doc, "height", file, true, 0, 1, kMaxMapSide);
        if ((long long)map->width * map->height > kMaxMapCells)
            fail(file, "is " + std::to_string(map->width) + "x" + std::to_string(map->height) + " tiles; a map holds at most " +
                           std::to_string(kMaxMapCells) + " tiles");
        map->tileWidth = intField(doc, "tilewidth", file, true, 0, 1, kMaxTileSide);
        map->tileHeight = intField(doc, "tileheight", file, true, 0, 1, kMaxTileSide);
        map->properties = readProperties(doc, file);

        auto sets = doc.find("tilesets");
        if (sets != doc.end()) {
            if (!sets->is_array()) fail(file, "\"tilesets\" must be a list");
            for (std::size_t i = 0; i < sets->size(); ++i) map->tilesets.push_back(readTileset(content, (*sets)[i], file, int(i)));
        }
        // Must come before the overlap check, which compares neighbours only, and before
        // readLayers(), which takes pointers into this list. Sorting later would also change the
        // index that tile() reports.
        std::sort(map->tilesets.begin(), map->tilesets.end(),
                  [](const TiledTileset& a, const TiledTileset& b) { return a.firstGid < b.firstGid; });
        for (std::size_t i = 1; i < map->tilesets.size(); ++i) {
            const TiledTileset& prev = map->tilesets[i - 1];
            // A tileset with firstGid 1 and 100 tiles owns ids 1 to 100, so the next may start at
            // 101 but not at 100. Gaps between tilesets are allowed.
            if (prev.firstGid + prev.tileCount > map->tilesets[i].firstGid)
                fail(file, "the tile ids of tilesets \"" + prev.name + "\" and \"" + map->tilesets[i].name + "\" overlap");
        }
        if (!doc.contains("layers")) fail(file, "\"layers\" is missing");
        // The tile layers go first because their walk checks the structure that readObjectLayers()
        // then takes for granted.
        readLayers(doc["layers"], *map, LayerContext{}, map->layers);
        std::set<int> ids;
        readObjectLayers(doc["layers"], file, "", map->objectLayers, ids);
    } catch (const MapError& e) {
        error = e.what();
        return nullptr;
    } catch (const Json::exception& e) {
        error = (map->file.empty() ? std::string(path) : map->file) + ": " + e.what();  // not expected: every read is checked
        return nullptr;
    }
    // Reached only after a complete read, so a map that failed is never kept and the next call
    // reads it afresh.
    if (resolved) content.keepMap(*resolved, map);
    return map;
}

}  // namespace engine
