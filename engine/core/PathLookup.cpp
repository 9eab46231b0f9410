/*
 * Searches object trees depth first, parents before children and roots in their given order. Only
 * the first path segment is searched for at every depth; the rest is handed to findChild of the
 * object that matched.
 */
#include "engine/core/PathLookup.hpp"

#include "engine/core/GameObject.hpp"

namespace engine {

namespace {
std::string_view firstSegment(std::string_view path, std::string_view& rest) {
    auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        rest = {};
        return path;
    }
    rest = path.substr(slash + 1);
    return path.substr(0, slash);
}

GameObject* findAnywhere(GameObject& o, std::string_view name, std::string_view rest, bool includeInactive) {
    // An inactive object hides its whole subtree, not just itself.
    if (!includeInactive && !o.activeInHierarchy()) return nullptr;
    if (o.isRemoved()) return nullptr;
    if (o.name() == name) {
        if (rest.empty()) return &o;
        // A match whose remaining path fails doesn't end the search: for "A/B", an A without B is
        // passed over and a later A may still answer.
        if (GameObject* c = o.findChild(rest); c && (includeInactive || c->activeInHierarchy())) return c;
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (GameObject* f = findAnywhere(o.child(i), name, rest, includeInactive)) return f;
    return nullptr;
}
}  // namespace

GameObject* findBelow(GameObject& start, std::string_view path, bool includeInactive) {
    std::string_view rest;
    std::string_view name = firstSegment(path, rest);
    return findAnywhere(start, name, rest, includeInactive);
}

GameObject* findInRoots(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path,
                        bool includeInactive) {
    if (path.empty()) return nullptr;
    // One leading slash is dropped, so "/A/B" and "A/B" find the same object.
    if (path.front() == '/') path.remove_prefix(1);
    for (auto& r : roots)
        if (GameObject* f = findBelow(*r, path, includeInactive)) return f;
    return nullptr;
}

}  // namespace engine
