/*
 * Keeps a flat list of copies, each tagged with the index of its template name, its shelf. A copy
 * goes from in use to idle through give, at once or when endOfFrame finds its delay over, and back
 * through take. Shelves outlive a scene while copies do not, so shelf numbers stay valid.
 */
#include "engine/core/ObjectPool.hpp"

#include <algorithm>

namespace engine {

int ObjectPool::shelfOf(std::string_view templateName) const {
    for (std::size_t i = 0; i < shelves_.size(); ++i)
        if (shelves_[i] == templateName) return int(i);
    return -1;
}

ObjectPool::Copy* ObjectPool::copyOf(const GameObject& object) {
    for (Copy& c : copies_)
        if (c.object.get() == &object) return &c;
    return nullptr;
}

GameObject* ObjectPool::take(std::string_view templateName, Vec3 position) {
    int shelf = shelfOf(templateName);
    Copy* oldest = nullptr;
    if (shelf >= 0)
        for (Copy& c : copies_)
            if (c.shelf == std::size_t(shelf) && c.idle && c.object && (!oldest || c.at < oldest->at)) oldest = &c;
    if (oldest) {
        GameObject& o = *oldest->object;
        // Marked in use and moved before activation, so code run by setActive finds it in place
        // and can't be handed the same copy.
        oldest->idle = false;
        o.transform().setPosition(position + oldest->offset);
        o.setActive(true);
        return &o;
    }
    GameObject* o = engine_.instantiate(templateName, position);
    if (!o) return nullptr;
    if (shelf < 0) {
        shelf = int(shelves_.size());
        shelves_.emplace_back(templateName);
    }
    // Room for the copies that no longer exist, before the list grows.
    std::erase_if(copies_, [](const Copy& c) { return !c.object; });
    Copy c;
    c.object = o;
    c.shelf = std::size_t(shelf);
    // If a take at (5, 0) lands at (5, 1), the offset is (0, 1), and a later take at (2, 0) puts
    // the copy at (2, 1).
    c.offset = o->transform().position() - position;
    copies_.push_back(c);
    return o;
}

void ObjectPool::give(GameObject& object, float delay) {
    Copy* c = copyOf(object);
    if (!c) {
        engine_.destroy(object, delay);
        return;
    }
    // Giving back an idle copy again must not renew its time, which decides whose turn is next.
    if (c->idle) return;
    if (delay > 0) {
        c->giving = true;
        c->at = engine_.time().time() + delay;
        return;
    }
    putAway(*c);
}

void ObjectPool::putAway(Copy& c) {
    c.giving = false;
    c.idle = true;
    c.at = engine_.time().time();
    // Comes last: the callbacks may take or give copies and so grow the list, after which `c`
    // could dangle.
    if (GameObject* o = c.object.get()) o->setActive(false);
}

void ObjectPool::endOfFrame() {
    // The small margin keeps rounding from holding a due copy back another frame.
    double now = engine_.time().time() + 1e-9;
    // Index loop: deactivation may give other copies back.
    for (std::size_t i = 0; i < copies_.size(); ++i)
        if (copies_[i].giving && now >= copies_[i].at) putAway(copies_[i]);
}

void ObjectPool::sceneUnloading() { copies_.clear(); }

std::size_t ObjectPool::idleCount(std::string_view templateName) const {
    // An unknown template gives -1, which matches no copy, so the count is 0.
    int shelf = shelfOf(templateName);
    return std::size_t(std::count_if(copies_.begin(), copies_.end(), [&](const Copy& c) {
        return int(c.shelf) == shelf && c.idle && c.object;
    }));
}

std::size_t ObjectPool::copyCount(std::string_view templateName) const {
    int shelf = shelfOf(templateName);
    return std::size_t(
        std::count_if(copies_.begin(), copies_.end(), [&](const Copy& c) { return int(c.shelf) == shelf && c.object; }));
}

}  // namespace engine
