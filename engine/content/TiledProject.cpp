/*
 * Builds the two JSON files that let the Tiled editor offer the engine's components.
 * makeTiledProject() creates one instance of each creatable component type and turns its fields
 * into a custom class with those values as defaults. It then builds each template's object and
 * writes, as an object type, the fields in which its components differ from the same default
 * instances. Both halves convert values through member(), so they can be compared directly.
 * writeTiledProject() makes both texts first and only then writes them to disk.
 */
#include "engine/content/TiledProject.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.hpp"
#include "engine/content/SceneBuilder.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/storage/Platform.hpp"

namespace engine {

namespace {

using Json = nlohmann::json;

/// A float as its shortest decimal form, so that 0.8f is written 0.8 and not 0.800000011920929.
Json number(float f) {
    char buf[32];
    // to_chars writes no ending zero, so one is set before strtod reads the text. The result is
    // the double nearest to the short decimal, which the JSON writer prints in the same short
    // form.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    *end = 0;
    return std::strtod(buf, nullptr);
}

// Alpha comes first, as Tiled writes colours. Adding 0.5 rounds to the nearest byte: 0.5 becomes
// 127.5 + 0.5 = 128, or "80", so opaque orange (1, 0.5, 0) gives "#ffff8000". Values outside 0 to
// 1 are clamped.
std::string hexColour(const Color& c) {
    auto byte = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.a), byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

/// An enum's Tiled name: its C++ name without the namespaces, "PlayerController.Facing".
std::string enumName(const std::type_info& type) {
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && full ? full.get() : type.name();
    std::string out;
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t next = name.find("::", at);
        std::string part = name.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // A part counts as a namespace if it has only lower-case letters, digits and underscores,
        // or begins with "(" as an unnamed one does. Types around an enum therefore need a capital
        // letter to stay in the name. The last part is kept whatever its spelling.
        bool isNamespace = part.empty() || part[0] == '(' || std::all_of(part.begin(), part.end(), [](char ch) {
                               return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
                           });
        if (!isNamespace || next == std::string::npos) out += (out.empty() ? "" : ".") + part;
        if (next == std::string::npos) break;
        at = next + 2;
    }
    return out;
}

// Decides which fields reach member(). An enum needs its type, because member() dereferences it to
// make the name.
bool representable(const FieldInfo& f) {
    if (!f.load || f.shape.list) return false;
    switch (f.shape.kind) {
        case FieldKind::Call:
        case FieldKind::Other: return false;
        case FieldKind::Enum: return f.shape.enumType != nullptr;
        default: return true;
    }
}

/// A field's Tiled type, the custom type it belongs to (if any), and a value in Tiled's form.
struct Member {
    std::string type, propertyType;
    Json value;
};

// Each std::get expects the alternative that belongs to the field's kind and throws if the value
// holds another. Pass only fields that representable() accepts, with values read through the same
// field.
Member member(const FieldInfo& f, const Value& v) {
    Member m;
    switch (f.shape.kind) {
        case FieldKind::Bool: m.type = "bool", m.value = std::get<bool>(v); break;
        case FieldKind::Int: m.type = "int", m.value = std::get<int>(v); break;
        case FieldKind::Float: m.type = "float", m.value = number(std::get<float>(v)); break;
        case FieldKind::String: m.type = "string", m.value = std::get<std::string>(v); break;
        case FieldKind::Color: m.type = "color", m.value = hexColour(std::get<Color>(v)); break;
        case FieldKind::Vec2: {
            Vec2 p = std::get<Vec2>(v);
            m.type = "class", m.propertyType = "Vec2", m.value = {{"x", number(p.x)}, {"y", number(p.y)}};
            break;
        }
        case FieldKind::Vec3: {
            Vec3 p = std::get<Vec3>(v);
            m.type = "class", m.propertyType = "Vec3";
            m.value = {{"x", number(p.x)}, {"y", number(p.y)}, {"z", number(p.z)}};
            break;
        }
        case FieldKind::Enum:
            m.type = "string", m.propertyType = enumName(*f.shape.enumType);
            m.value = std::string(std::get<EnumValue>(v).name);
            break;
        default: m.type = "object", m.value = 0; break;  // a reference: a map object, none by default
    }
    return m;
}

/// The content fields of a type, its bases' first, as Tiled can show them.
std::vector<const FieldInfo*> fieldsOf(const TypeInfo& type) {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = &type; t; t = t->baseInfo()) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t : chain)
        for (const FieldInfo& f : t->fields)
            if (representable(f) && std::none_of(out.begin(), out.end(), [&](auto* o) { return o->name == f.name; }))
                out.push_back(&f);
    return out;
}

/// A stable colour per template, so that objects of one kind look alike in Tiled.
std::string typeColour(const std::string& name) {
    static const char* palette[] = {"#ffe07a5f", "#ff3d9970", "#ff0074d9", "#ffb10dc9",
                                    "#ffff851b", "#ff39cccc", "#ff85144b", "#ff2ecc40"};
    // The hash depends on the name alone, so adding or removing templates does not recolour the
    // others. With eight colours, different templates can share one.
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    return palette[h % 8];
}

}  // namespace

// For "game.tiled-project" the stem is "game" and the result "game-objecttypes.json". It is a bare
// file name without a folder.
std::string tiledObjectTypesFileName(const std::filesystem::path& projectFile) {
    return projectFile.stem().string() + "-objecttypes.json";
}

bool makeTiledProject(Engine& engine, const std::string& objectTypesFile, TiledProjectFiles& out, std::string& error) {
    std::vector<const TypeInfo*> types;
    // Types without a create function are left out, as their default values could not be read from
    // an instance.
    for (const TypeInfo* t : TypeRegistry::instance().all())
        if (t->create) types.push_back(t);
    std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });

    // The custom types, by name: vectors, enums, then a class per component type.
    std::map<std::string, Json> custom;
    auto vectorClass = [](std::vector<const char*> axes) {
        Json members = Json::array();
        for (const char* a : axes) members.push_back({{"name", a}, {"type", "float"}, {"value", 0}});
        return Json{{"type", "class"}, {"members", members}};
    };
    custom["Vec2"] = vectorClass({"x", "y"});
    custom["Vec3"] = vectorClass({"x", "y", "z"});
    std::map<std::string, std::unique_ptr<Component>> defaults;
    for (const TypeInfo* t : types) {
        // The instance gives the default values here and is kept in `defaults`, where the
        // templates are compared with it further down.
        auto instance = t->create();
        Json members = Json::array();
        for (const FieldInfo* f : fieldsOf(*t)) {
            Member m = member(*f, f->read(*instance));
            Json j = {{"name", f->name}, {"type", m.type}, {"value", m.value}};
            if (!m.propertyType.empty()) j["propertyType"] = m.propertyType;
            members.push_back(std::move(j));
            // Enums are collected as the fields that use them turn up. Several fields of one enum
            // just write the same entry again.
            if (f->shape.kind == FieldKind::Enum) {
                Json values = Json::array();
                for (const EnumEntry& e : f->shape.enumValues) values.push_back(std::string(e.name));
                custom[m.propertyType] = {{"type", "enum"}, {"storageType", "string"}, {"values", values},
                                          {"valuesAsFlags", false}};
            }
        }
        if (custom.count(t->name)) {
            error = "component type \"" + t->name + "\" has the name of another type in the Tiled project";
            return false;
        }
        custom[t->name] = {{"type", "class"}, {"members", members}};
        defaults[t->name] = std::move(instance);
    }
    Json propertyTypes = Json::array();
    // The map is ordered by name, so ids follow the alphabet and a new type can shift the ids
    // after it. Members and object types refer to custom types by name, so they do not depend on
    // these numbers.
    int id = 0;
    for (auto& [name, j] : custom) {
        Json entry = j;
        entry["id"] = ++id;
        entry["name"] = name;
        propertyTypes.push_back(std::move(entry));
    }

    // An object type per template: its object's components, where they differ from the defaults.
    std::vector<std::string> templates;
    std::error_code ec;
    auto folder = engine.content().root() / "templates";
    // A project without a templates folder is no error; it just gets an empty list of object
    // types.
    if (std::filesystem::is_directory(folder, ec))
        for (auto& e : std::filesystem::directory_iterator(folder, ec))
            if (e.path().extension() == ".json") templates.push_back(e.path().stem().string());
    // Directory order is not defined, so sorting keeps the output the same from run to run.
    std::sort(templates.begin(), templates.end());
    Json objectTypes = Json::array();
    for (const std::string& name : templates) {
        auto data = engine.content().templ(name, error);
        if (!data) return false;
        // Only the template's own object is read; its references to the scene stay unresolved.
        SceneBuilder builder(engine, data);
        // Exactly one root is required, so building one object below completes the template and
        // roots.front() exists.
        if (builder.rootCount() != 1) {
            error = data->file.string() + ": a template file is one object with a \"name\"";
            return false;
        }
        if (!builder.buildSome(1)) {
            error = builder.error();
            return false;
        }
        auto roots = builder.take();
        const GameObject& object = *roots.front();
        Json properties = Json::array();
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < object.componentCount(); ++i) {
            const Component& c = object.component(i);
            const TypeInfo* t = c.typeInfo();
            // A map property reaches the first component of a type only.
            if (!t || !defaults.count(t->name) || std::count(seen.begin(), seen.end(), t->name)) continue;
            seen.push_back(t->name);
            Json value = Json::object();
            for (const FieldInfo* f : fieldsOf(*t)) {
                // member() writes a reference as 0 whatever it points to, so there is no
                // difference to record.
                if (f->shape.kind == FieldKind::ObjectRef || f->shape.kind == FieldKind::ComponentRef) continue;
                // Compared in Tiled's form, not as raw values. Reds of 0.5 and 0.501 both become
                // byte 128, so such a difference is left out.
                Json mine = member(*f, f->read(c)).value, base = member(*f, f->read(*defaults[t->name])).value;
                if (mine != base) value[f->name] = mine;
            }
            // Added even when `value` is empty, so the object type still shows that the template
            // has this component. The key is "propertytype" in lower case, as readProperties()
            // looks it up, while class members use "propertyType".
            properties.push_back({{"name", t->name}, {"type", "class"}, {"propertytype", t->name}, {"value", value}});
        }
        objectTypes.push_back({{"name", name}, {"color", typeColour(name)}, {"properties", properties}});
    }

    Json project = {{"automappingRulesFile", ""},
                    {"commands", Json::array()},
                    {"extensionsPath", "extensions"},
                    {"folders", {"."}},
                    {"objectTypesFile", objectTypesFile},
                    {"propertyTypes", propertyTypes}};
    // `out` is filled only here, after everything that can return false, so a failed call leaves
    // it as it was.
    out.project = project.dump(4) + "\n";
    out.objectTypes = objectTypes.dump(4) + "\n";
    return true;
}

bool writeTiledProject(Engine& engine, const std::filesystem::path& projectFile, std::string& error) {
    std::string typesName = tiledObjectTypesFileName(projectFile);
    TiledProjectFiles files;
    // Both texts are complete before the first write, so an error in a component or template
    // leaves the existing files alone.
    if (!makeTiledProject(engine, typesName, files, error)) return false;
    auto typesFile = projectFile.parent_path() / typesName;
    // The types file goes into the project file's folder, because the project names it without a
    // path. Writing stops at the first failure.
    for (auto& [path, text] : {std::pair{projectFile, &files.project}, std::pair{typesFile, &files.objectTypes}})
        if (!writeFileAtomically(path, *text, error)) return false;
    return true;
}

}  // namespace engine
