/*
 * Turns the object layers of a tile map into a JSON list of scene objects, each layer an object
 * with its inner layers and objects as children. Translator goes over the map twice: index notes
 * the path of every object by its id, then layer and object build the JSON, so a property may
 * refer to an object that comes later. Pixels with y down become units with y up, one tile width
 * to the unit. Properties set fields of the object or, gathered by type in Components, of its
 * components. A fault throws ContentError, so a caller gets the whole list or none.
 */
#include "engine/content/MapObjects.hpp"

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/content/ContentLimits.hpp"
#include "engine/content/TiledMap.hpp"
#include "engine/core/ContentError.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {

// Turns degrees into the radians std::cos and std::sin take: 90 becomes about 1.5708.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Used only to name the shapes that object() refuses, so a rectangle or a point never gets as far
// as the default.
const char* shapeName(TiledObject::Shape s) {
    switch (s) {
        case TiledObject::Shape::Ellipse: return "an ellipse";
        case TiledObject::Shape::Polygon: return "a polygon";
        case TiledObject::Shape::Polyline: return "a polyline";
        case TiledObject::Shape::Text: return "a text";
        case TiledObject::Shape::Tile: return "a tile object";
        default: return "a rectangle";
    }
}

// A value holding none of these four types becomes null.
Json valueToJson(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return nullptr;
}

// Serves for one run: a second would count every path in uses_ again, and each reference would
// then look ambiguous. It keeps a reference to the map, which must outlive it.
class Translator {
public:
    // A tile's width is the unit on both axes, so heights are measured in tile widths too, even
    // where tiles are not square.
    Translator(const TiledMap& map, std::string_view objectPath)
        : map_(map), base_(objectPath), pixelsPerUnit_(float(map.tileWidth)) {}

    Json run() {
        // All layers are indexed before any is built; otherwise a reference to an object in a
        // later layer would be refused as unknown.
        for (const TiledObjectLayer& l : map_.objectLayers) index(l, base_);
        Json out = Json::array();
        for (const TiledObjectLayer& l : map_.objectLayers) out.push_back(layer(l, base_));
        return out;
    }

private:
    // Marked [[noreturn]], which lets functions such as colour() end on it without returning a
    // value.
    [[noreturn]] void fail(const std::string& object, const std::string& message) const {
        throw ContentError(map_.file, object, message);
    }

    // An empty parent adds no slash, so paths at the top read "layer/object" and not
    // "/layer/object".
    static std::string join(const std::string& parent, const std::string& name) {
        return parent.empty() ? name : parent + "/" + name;
    }

    /// Scene paths of every object, so that object properties can refer to them by id.
    void index(const TiledObjectLayer& l, const std::string& parent) {
        std::string path = join(parent, l.name);
        // The nameless layer has no path of its own, so its parent is named in the error.
        if (l.name.empty()) fail(parent, "layer id " + std::to_string(l.id) + " has no name; every layer names an object");
        if (l.name.find('/') != std::string::npos) fail(path, "a layer name cannot hold \"/\"");
        // Layers and objects are counted in one table, because both become scene objects and can
        // end up at the same path. A repeated path is no fault by itself; only reference() refuses
        // it.
        ++uses_[path];
        for (const TiledObjectLayer& inner : l.layers) index(inner, path);
        for (const TiledObject& o : l.objects) {
            if (o.name.empty())
                fail(path, "Tiled object id " + std::to_string(o.id) + " has no name; every object needs one");
            std::string at = join(path, o.name);
            // "/" separates the steps of a path, so a name holding one would read as two objects,
            // one inside the other.
            if (o.name.find('/') != std::string::npos)
                fail(at, "Tiled object id " + std::to_string(o.id) + ": a name cannot hold \"/\"");
            ++uses_[at];
            pathOf_[o.id] = at;
        }
    }

    Json layer(const TiledObjectLayer& l, const std::string& parent) {
        std::string path = join(parent, l.name);
        Json j = {{"name", l.name}};
        if (std::string why = limits::checkPlace(l.offset / pixelsPerUnit_); !why.empty())
            fail(path, "the layer's offset, in tiles: " + why);
        // Tiled's y grows downwards and the scene's upwards, hence the minus. With 16-pixel tiles
        // an offset of (32, 16) becomes [2, -1]; no offset, no field.
        if (l.offset.x != 0 || l.offset.y != 0) j["position"] = {l.offset.x / pixelsPerUnit_, -l.offset.y / pixelsPerUnit_};
        if (!l.visible) j["active"] = false;
        Components comps;
        // Read after the visibility, so an "active" property overrides what the layer's eye in
        // Tiled says.
        for (const TiledProperty& p : l.properties) property(p, path, j, comps);
        if (!comps.empty()) j["components"] = comps.take();
        Json children = Json::array();
        // Inner layers come before the layer's own objects among the children, whatever their
        // order in the map.
        for (const TiledObjectLayer& inner : l.layers) children.push_back(layer(inner, path));
        for (const TiledObject& o : l.objects) children.push_back(object(o, path));
        if (!children.empty()) j["children"] = std::move(children);
        return j;
    }

    /// The components an object's properties and shape set, one entry per type, in first-seen
    /// order; merged by type into a template's when the object has a class.
    struct Components {
        std::vector<Json> entries;
        std::vector<std::string> types;  // each entry's "type", looked up without the JSON
        // The reference holds only until the next call that adds a type, as the vector may then
        // move its entries.
        Json& of(const std::string& type) {
            for (std::size_t i = 0; i < types.size(); ++i)
                if (types[i] == type) return entries[i];
            types.push_back(type);
            entries.push_back({{"type", type}});
            return entries.back();
        }
        bool empty() const { return entries.empty(); }
        /// The entries as a JSON list, moved out (a copy would copy every field).
        Json take() {
            Json out = Json::array();
            for (Json& e : entries) out.push_back(std::move(e));
            entries.clear();
            types.clear();
            return out;
        }
    };

    Json object(const TiledObject& o, const std::string& parent) {
        std::string path = join(parent, o.name);
        std::string tiled = "Tiled object id " + std::to_string(o.id) + ": ";
        if (!o.templateFile.empty())
            fail(path, tiled + "it comes from the Tiled template \"" + o.templateFile +
                           "\"; detach it (the object's class names the game's template)");
        // A point has no size: it skips the area and size checks below and gets no collider.
        bool point = o.shape == TiledObject::Shape::Point;
        if (!point && o.shape != TiledObject::Shape::Rectangle)
            fail(path, tiled + std::string(shapeName(o.shape)) + " cannot be placed; draw a rectangle or a point");
        if (!point && (o.width <= 0 || o.height <= 0))
            fail(path, tiled + "the rectangle has no area; draw it larger or make it a point");
        // The same limits as a scene file's, said in the map's terms.
        if (std::string why = limits::checkPlace(Vec2{o.x, o.y} / pixelsPerUnit_); !why.empty())
            fail(path, tiled + "its place, in tiles: " + why);
        if (!point)
            if (std::string why = limits::checkBoxSize(Vec2{o.width, o.height} / pixelsPerUnit_); !why.empty())
                fail(path, tiled + "its size, in tiles: " + why);
        if (std::string why = limits::checkRotation(o.rotation); !why.empty()) fail(path, tiled + why);

        Json j = {{"name", o.name}};
        if (!o.className.empty()) j["template"] = o.className;
        // Tiled turns a rectangle about its top-left corner, clockwise on a y-down screen.
        float px = o.x, py = o.y;
        // The scene object stands at the middle of the rectangle's bottom edge, so that point is
        // turned about the corner. With 16-pixel tiles, a 16x32 rectangle at (32, 16) has it at
        // (40, 48), which gives [2.5, -3]. Turned by 90 degrees it lies at (0, 24), which gives
        // [0, -1.5].
        if (!point) {
            float c = std::cos(o.rotation * kDegrees), s = std::sin(o.rotation * kDegrees);
            float bx = o.width / 2, by = o.height;
            px += bx * c - by * s;
            py += bx * s + by * c;
        }
        j["position"] = {px / pixelsPerUnit_, -py / pixelsPerUnit_};
        // Flipping y reverses the sense of turning: 90 clockwise in Tiled is -90 in the scene.
        if (o.rotation != 0) j["rotation"] = -o.rotation;
        if (!o.visible) j["active"] = false;

        Components comps;
        if (!point) {
            float w = o.width / pixelsPerUnit_, h = o.height / pixelsPerUnit_;
            // Set before the properties are read, so a property such as "BoxCollider2D.size"
            // replaces the drawn value.
            Json& box = comps.of("BoxCollider2D");
            box["size"] = {w, h};
            // The object's origin is on the bottom edge, so the box is raised by half its height
            // to cover the rectangle: 32 pixels of 16 give a height of 2 and an offset of 1.
            box["offset"] = {0.0f, h / 2};
        }
        for (const TiledProperty& p : o.properties) property(p, path, j, comps);
        if (!comps.empty()) j["components"] = comps.take();
        return j;
    }

    // Tries the forms in order: the three fields of the object itself, then "Component.field",
    // then a class named after a component. Any other name is refused, so a misspelt property
    // stops the load instead of being ignored.
    void property(const TiledProperty& p, const std::string& path, Json& object, Components& comps) {
        std::string what = "property \"" + p.name + "\": ";
        if (p.name == "tag" || p.name == "layer" || p.name == "active") {
            if (auto v = typed(p, {}, path, what)) object[p.name] = *v;
            return;
        }
        if (auto dot = p.name.find('.'); dot != std::string::npos) {
            // Split at the first dot; any further dots stay in the field's name.
            std::string type = p.name.substr(0, dot), field = p.name.substr(dot + 1);
            if (type.empty() || field.empty()) fail(path, what + "write it \"Component.field\"");
            // The component is asked for only once there is a value, so an unset colour does not
            // add an otherwise empty component.
            if (auto v = typed(p, shapeOf(type, field), path, what)) comps.of(type)[field] = *v;
            return;
        }
        if (p.type == "class") {
            const TypeInfo* info = TypeRegistry::instance().find(p.name);
            if (!info) fail(path, what + "no component type is named \"" + p.name + "\"");
            // Taken before the loop, so a class without members still adds its component. member()
            // never touches `comps`, which keeps the reference valid throughout.
            Json& comp = comps.of(p.name);
            for (const TiledProperty& m : p.members)
                comp[m.name] = member(m, shapeOf(p.name, m.name), path, what + "member \"" + m.name + "\": ");
            return;
        }
        fail(path, what + "a property sets \"tag\", \"layer\", \"active\" or \"Component.field\", or is a class "
                          "named after a component type");
    }

    static FieldShape shapeOf(const std::string& type, const std::string& field) {
        // An unknown type or field is not refused here: it gives a default shape, and the value is
        // then read without a hint.
        const TypeInfo* info = TypeRegistry::instance().find(type);
        const FieldInfo* f = info ? info->field(field) : nullptr;
        return f ? f->shape : FieldShape{};
    }

    /// A top-level property's value, read as Tiled typed it. Nothing for an unset colour.
    std::optional<Json> typed(const TiledProperty& p, const FieldShape& shape, const std::string& path,
                              const std::string& what) {
        // Null when the value is not held as a string, which the colour and file branches report.
        const std::string* text = std::get_if<std::string>(&p.value);
        if (p.type == "color") {
            if (!text) fail(path, what + "a colour must be \"#AARRGGBB\"");
            if (text->empty()) return std::nullopt;
            return colour(*text, path, what);
        }
        if (p.type == "file") {
            if (!text) fail(path, what + "a file must be a path");
            return file(*text, path, what);
        }
        if (p.type == "object") return reference(std::get<int>(p.value), path, what);
        if (p.type == "class") return classValue(p.members, shape, path, what);
        return valueToJson(p.value);
    }

    /// A class member's value: the file gives it no type, so the field it sets decides how a
    /// colour, an object id or a vector is read.
    Json member(const TiledProperty& m, const FieldShape& shape, const std::string& path, const std::string& what) {
        if (m.type == "class") return classValue(m.members, shape, path, what);
        // A list field gets the value as it stands: the shape's kind is not applied to it.
        if (shape.list) return valueToJson(m.value);
        const std::string* text = std::get_if<std::string>(&m.value);
        if (shape.kind == FieldKind::Color && text && !text->empty()) return colour(*text, path, what);
        // The same number means different things by field: 7 becomes the path of Tiled object 7 in
        // a reference field, and stays 7 in a field of another kind.
        if ((shape.kind == FieldKind::ObjectRef || shape.kind == FieldKind::ComponentRef) &&
            std::holds_alternative<int>(m.value))
            return reference(std::get<int>(m.value), path, what);
        return valueToJson(m.value);
    }

    /// A class value: a vector from its x, y (and z) members; anything else as an object the
    /// field setter will judge.
    Json classValue(const std::vector<TiledProperty>& members, const FieldShape& shape, const std::string& path,
                    const std::string& what) {
        Json j = Json::object();
        // Members are read with an empty shape, so ids and vectors nested deeper are not
        // converted.
        for (const TiledProperty& m : members) j[m.name] = member(m, {}, path, what);
        // A member that is absent counts as 0: {"y": 3} becomes [0, 3].
        if (shape.kind == FieldKind::Vec2 && !shape.list)
            return Json{j.value("x", Json(0.0f)), j.value("y", Json(0.0f))};
        if (shape.kind == FieldKind::Vec3 && !shape.list)
            return Json{j.value("x", Json(0.0f)), j.value("y", Json(0.0f)), j.value("z", Json(0.0f))};
        return j;
    }

    Json colour(const std::string& text, const std::string& path, const std::string& what) const {
        // Tiled writes the alpha first: "#AARRGGBB"; "#RRGGBB" is opaque.
        auto hex = [&](std::size_t at) {
            // Reads the two digits at `at` and the one after. The callers check the text's length
            // first, so the index stays inside it.
            int v = 0;
            for (std::size_t i = at; i < at + 2; ++i) {
                char ch = text[i];
                int d = ch >= '0' && ch <= '9' ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
                if (d < 0) fail(path, what + "bad colour \"" + text + "\"");
                v = v * 16 + d;
            }
            return float(v) / 255.0f;
        };
        // Alpha moves from first to last: "#80FF0000" gives [1, 0, 0, 0.502], as 80 in hexadecimal
        // is 128 and 128 / 255 is 0.502.
        if (text.size() == 9 && text[0] == '#') return {hex(3), hex(5), hex(7), hex(1)};
        if (text.size() == 7 && text[0] == '#') return {hex(1), hex(3), hex(5), 1.0f};
        fail(path, what + "bad colour \"" + text + "\" (Tiled writes \"#AARRGGBB\")");
    }

    /// A file property is relative to the map's folder; the field takes a content path.
    Json file(const std::string& written, const std::string& path, const std::string& what) const {
        // An unset file is answered before the join, which would otherwise turn it into the map's
        // own folder.
        if (written.empty()) return "";
        std::filesystem::path p(written);
        if (p.is_absolute() || p.has_root_name()) fail(path, what + "the file \"" + written + "\" is not relative to the map");
        // Worked out on the text alone: "../sounds/door.wav" in a map at "maps/a.tmx" becomes
        // "sounds/door.wav". The map's own path has to be relative to the content folder for this
        // to hold.
        std::filesystem::path joined = (std::filesystem::path(map_.file).parent_path() / p).lexically_normal();
        // Once normalized, a relative path has ".." only at its front, so the first part tells
        // whether it climbs out. The test for empty guards the dereference of begin().
        if (joined.empty() || *joined.begin() == "..")
            fail(path, what + "the file \"" + written + "\" is outside the content folder");
        // Written with forward slashes on every platform, as content paths are.
        return joined.generic_string();
    }

    Json reference(int id, const std::string& path, const std::string& what) const {
        if (id == 0) return nullptr;  // Tiled's "no object"
        auto it = pathOf_.find(id);
        if (it == pathOf_.end())
            fail(path, what + "refers to Tiled object id " + std::to_string(id) + ", which is not in this map's object layers");
        // The path is the only handle the scene gets, so one shared by two objects would not say
        // which is meant. at() finds its entry, since index() counts a path before noting it for
        // an id.
        if (uses_.at(it->second) > 1)
            fail(path, what + "refers to Tiled object id " + std::to_string(id) + ", but \"" + it->second +
                           "\" names more than one object; rename one");
        return it->second;
    }

    const TiledMap& map_;
    std::string base_;
    float pixelsPerUnit_;
    // Full scene path by Tiled object id; layers are not in it, so a reference can only lead to an
    // object.
    std::map<int, std::string> pathOf_;
    // How many layers and objects share a path; above 1, a reference to it is refused.
    std::map<std::string, int> uses_;
};

}  // namespace

// Each call makes its own Translator, so no ids or counts carry over from one map or place to
// another.
Json mapObjectsToScene(const TiledMap& map, std::string_view objectPath) { return Translator(map, objectPath).run(); }

}  // namespace engine
