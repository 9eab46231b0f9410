#pragma once
// What goes wrong while content loads, and where: every refusal names the file and the object.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

/// A content problem: which file, which object, what is wrong.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string object, const std::string& message)
        : std::runtime_error(format(file, object, message)), file_(std::move(file)), object_(std::move(object)) {}
    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }

private:
    static std::string format(const std::string& file, const std::string& object, const std::string& msg) {
        return file + (object.empty() ? "" : ": object \"" + object + "\"") + ": " + msg;
    }
    std::string file_, object_;
};

/// What the loader knows while it reads one file: where errors point to, and the references
/// that can only be resolved once every object of the file exists.
class LoadContext {
public:
    std::string file;
    std::string object;  // path of the object being read
    /// The object whose components are being read: a path "./Child" names an object below it.
    GameObject* owner = nullptr;
    /// Finds an object by path among the objects being loaded, then in the live scene.
    std::function<GameObject*(std::string_view path)> resolve;

    [[noreturn]] void fail(const std::string& message) const { throw ContentError(file, object, message); }
    /// Runs `fixup` after every object of the file exists; errors still name this object and
    /// the file it came from (a template's, a tile map's).
    void defer(std::function<void()> fixup);
    void runDeferred();
    /// While a list is read, the fixups of its elements belong to it; reading the same list
    /// again (a scene's value over its template's) drops them, since those elements are gone.
    const void* beginList(const void* list);
    void endList(const void* outer) { listOwner_ = outer; }

private:
    struct Deferred {
        std::string file, object;
        std::function<void()> fixup;
        const void* list = nullptr;
    };
    std::vector<Deferred> deferred_;
    const void* listOwner_ = nullptr;
};

}  // namespace engine
