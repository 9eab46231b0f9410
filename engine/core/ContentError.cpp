#include "engine/core/ContentError.hpp"

namespace engine {

void LoadContext::defer(std::function<void()> fixup) {
    deferred_.push_back({file, object, std::move(fixup), listOwner_});
}

const void* LoadContext::beginList(const void* list) {
    // A list inside a list belongs to the outer one, which is what a later read replaces.
    if (listOwner_) return listOwner_;
    std::erase_if(deferred_, [list](const Deferred& d) { return d.list == list; });
    listOwner_ = list;
    return nullptr;
}

void LoadContext::runDeferred() {
    std::string ownFile = file;
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        file = deferred_[i].file;
        object = deferred_[i].object;
        deferred_[i].fixup();
    }
    deferred_.clear();
    file = ownFile;
}

}  // namespace engine
