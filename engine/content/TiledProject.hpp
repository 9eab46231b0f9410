#pragma once
// The Tiled project of a content folder, so that a level designer who opens a map in Tiled sees
// the game's types and edits typed fields. It is made from the component tables and the
// templates, and written again whenever they change (`vovodevoru --write-tiled-project FILE`).
//
// What it holds (in the form Tiled 1.8 reads; later versions import it):
// - the project file: one class per component type that content can create, its members the
//   fields a map can set (bool, int, float, string, colour, enums as string enums, vectors as the
//   classes "Vec2" and "Vec3", references as object members) with the type's default values;
//   lists and calls are wiring and stay in scene files. Its folder is the content folder.
// - the object types file beside it: one object type per template, so that an object's class
//   picks a template, with one class-typed property per component of the template's object,
//   holding the values in which the template differs from the component's defaults.
#include <filesystem>
#include <string>

namespace engine {

class Engine;

struct TiledProjectFiles {
    std::string project;      // the .tiled-project file's text
    std::string objectTypes;  // the object types file's text
};

/// The project for the engine's content folder; `objectTypesFile` is the object types file's
/// name as the project refers to it (beside the project). False with `error` set when a
/// template cannot be built.
bool makeTiledProject(Engine& engine, const std::string& objectTypesFile, TiledProjectFiles& out, std::string& error);

/// Writes the project to `projectFile` and the object types beside it, named after the project
/// ("vovodevoru.tiled-project" and "vovodevoru-objecttypes.json").
bool writeTiledProject(Engine& engine, const std::filesystem::path& projectFile, std::string& error);

/// The object types file's name for a project file.
std::string tiledObjectTypesFileName(const std::filesystem::path& projectFile);

}  // namespace engine
