/*
 * Reduces the live scene to one 64-bit number by feeding its state, value by value, into a running
 * hash. stateHash starts a Hasher, adds the scene-wide values, then hands each root to hashObject,
 * which adds the object, its components' reflected fields and then its children by recursion.
 * Everything goes through the same accumulator, so the order of the calls is part of the result:
 * moving, adding or dropping one changes the hashes.
 */
#include "engine/core/StateHash.hpp"

#include <bit>
#include <string_view>
#include <variant>

#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {

// FNV-1a, 64 bits: stable across runs, machines and builds, which std::hash is not.
class Hasher {
public:
    void bytes(const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        // Unsigned arithmetic wraps modulo 2^64, so the overflow of the multiplication is well
        // defined.
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    void u64(std::uint64_t v) { bytes(&v, sizeof v); }
    // Hashes the bit pattern, widened to eight bytes, so 0.0f and -0.0f give different input
    // although they compare equal.
    void f32(float v) { u64(std::bit_cast<std::uint32_t>(v)); }
    // The length first, so that "ab" + "c" and "a" + "bc" differ.
    void text(std::string_view s) {
        u64(s.size());
        bytes(s.data(), s.size());
    }
    void vec(Vec3 v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void value(const Value& v) {
        // The alternative's index goes first, so that int 1 and bool true, which both widen to 1
        // below, still differ.
        u64(v.index());
        std::visit(
            [this](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int>) {
                    u64(std::uint64_t(x));
                } else if constexpr (std::is_same_v<T, float>) {
                    f32(x);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    text(x);
                } else if constexpr (std::is_same_v<T, Vec2>) {
                    f32(x.x);
                    f32(x.y);
                } else if constexpr (std::is_same_v<T, Vec3>) {
                    vec(x);
                } else if constexpr (std::is_same_v<T, Color>) {
                    f32(x.r);
                    f32(x.g);
                    f32(x.b);
                    f32(x.a);
                } else {
                    // An alternative added to Value without a branch above stops the build here
                    // instead of going unhashed.
                    static_assert(std::is_same_v<T, EnumValue>);
                    u64(std::uint64_t(x.value));
                }
            },
            v);
    }
    std::uint64_t result() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void hashObject(Hasher& h, const GameObject& o) {
    if (o.isRemoved()) return;
    h.text(o.name());
    h.text(o.tag());
    h.u64(std::uint64_t(o.layer()));
    h.u64(o.activeSelf());
    const Transform& t = o.transform();
    h.vec(t.localPosition());
    h.f32(t.localRotation());
    h.vec(t.localScale());
    h.u64(o.componentCount());
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const Component& c = o.component(i);
        h.u64(c.enabled());
        // Goes from the component's own type up through its bases; with no type info, only the
        // enabled flag is hashed.
        for (const TypeInfo* type = c.typeInfo(); type; type = type->baseInfo()) {
            h.text(type->name);
            for (const FieldInfo& f : type->fields) {
                h.text(f.name);
                h.value(f.read(c));
            }
        }
    }
    // The count marks where a child list ends: A holding B holding C gives counts 1, 1, 0, while A
    // holding both B and C gives 2, 0, 0.
    h.u64(o.childCount());
    for (std::size_t i = 0; i < o.childCount(); ++i) hashObject(h, o.child(i));
}

}  // namespace

std::uint64_t stateHash(const Engine& engine) {
    Hasher h;
    h.text(engine.activeSceneName());
    h.u64(engine.time().frameCount());
    h.u64(std::bit_cast<std::uint64_t>(engine.time().time()));
    h.u64(engine.random().peek());
    h.u64(engine.rootCount());
    for (std::size_t i = 0; i < engine.rootCount(); ++i) hashObject(h, engine.root(i));
    return h.result();
}

}  // namespace engine
