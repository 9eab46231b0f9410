/*
 * Keeps 32 layer names and a bit matrix of which layers meet, and overlays both with what a JSON
 * document gives. The constructor sets the defaults; apply then takes gravity, names and ignored
 * pairs in that order, so that a pair can use a name given in the same document. A faulty entry is
 * reported and passed over while the others still take effect.
 */
#include "engine/physics/PhysicsLayers.hpp"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLimits.hpp"

namespace engine {

PhysicsLayers::PhysicsLayers() {
    masks_.fill(0xFFFFFFFFu);
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    // Layer 3 and those from 6 up stay empty, which means unnamed, until apply names them.
    names_[4] = "Water";
    names_[5] = "UI";
}

// Both halves of the matrix are written together because collide(a, b) reads only the row of a.
// For layers 8 and 9, bit 9 of row 8 and bit 8 of row 9 change; with a equal to b it is the same
// bit twice.
void PhysicsLayers::setCollide(int a, int b, bool collide) {
    if (!valid(a) || !valid(b)) return;
    if (collide) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

int PhysicsLayers::fromName(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // layer 3 by default.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

// The view points into names_, so it holds only until that layer is renamed or this object goes
// away.
std::string_view PhysicsLayers::name(int layer) const { return valid(layer) ? std::string_view(names_[layer]) : ""; }

int PhysicsLayers::readLayer(const nlohmann::json& j, std::string& problem) const {
    if (j.is_number_integer()) {
        // Read wide first: a huge number must not wrap round into a valid layer.
        bool negative = j.is_number_integer() && !j.is_number_unsigned() && j.get<std::int64_t>() < 0;
        std::uint64_t n = negative ? 0 : j.get<std::uint64_t>();
        // The range is checked at 64 bits: 4294967299 cut to 32 bits would be 3, a valid layer.
        if (!negative && n < std::uint64_t(kCount)) return int(n);
        problem = "layer " + j.dump() + " is out of 0..31";
        return -1;
    }
    // Text is looked up only as a name, so "8" does not mean layer 8 here, unlike in the keys of
    // "layers".
    if (j.is_string()) {
        int n = fromName(j.get<std::string>());
        if (n >= 0) return n;
        problem = "no layer named \"" + j.get<std::string>() + "\"";
        return -1;
    }
    problem = "a layer must be a name or a number, not " + j.dump();
    return -1;
}

bool PhysicsLayers::apply(const nlohmann::json& doc, std::vector<std::string>& problems) {
    // The caller's list may already hold entries; only those added from here on decide the result.
    std::size_t before = problems.size();
    if (!doc.is_object()) {
        problems.push_back("expected an object with \"gravity\", \"layers\" and \"ignore\"");
        return false;
    }
    for (auto& [key, value] : doc.items())
        if (key != "gravity" && key != "layers" && key != "ignore") problems.push_back("unknown key \"" + key + "\"");

    if (auto g = doc.find("gravity"); g != doc.end()) {
        if (g->is_array() && g->size() == 2 && (*g)[0].is_number() && (*g)[1].is_number()) {
            Vec2 asked{(*g)[0].get<float>(), (*g)[1].get<float>()};
            // A value that clamping would alter is refused whole and the former gravity stays,
            // whereas PhysicsWorld::setGravity takes the clamped value.
            if (limits::clampTo(asked, limits::kMaxAcceleration) == asked)
                gravity = asked;
            else
                problems.push_back("\"gravity\" must be within " + limits::numberText(limits::kMaxAcceleration) +
                                   " units per second squared each way, not " + g->dump());
        } else {
            problems.push_back("\"gravity\" must be [x, y]");
        }
    }

    if (auto l = doc.find("layers"); l != doc.end()) {
        if (!l->is_object()) {
            problems.push_back("\"layers\" must map layer numbers to names: {\"8\": \"Player\"}");
        } else {
            for (auto& [key, value] : l->items()) {
                int n = -1;
                try {
                    std::size_t used = 0;
                    n = std::stoi(key, &used);
                    // stoi stops at the first character it can't use: "8x" gives 8 with used at 1
                    // of 2, and is refused. Text without a number, or one too large for an int,
                    // throws and also ends as -1.
                    if (used != key.size()) n = -1;
                } catch (const std::exception&) {
                    n = -1;
                }
                if (!valid(n)) {
                    problems.push_back("\"layers\": \"" + key + "\" is not a layer number in 0..31");
                    continue;
                }
                if (!value.is_string() || value.get<std::string>().empty()) {
                    problems.push_back("\"layers\": layer " + key + " needs a non-empty name");
                    continue;
                }
                int other = fromName(value.get<std::string>());
                // Names stay unique so that fromName has one answer. Repeating a layer's own name
                // is fine, but {"8": "UI"} is refused while layer 5 still has that default name.
                if (other >= 0 && other != n) {
                    problems.push_back("\"layers\": the name \"" + value.get<std::string>() + "\" is given to layers " +
                                       std::to_string(other) + " and " + key);
                    continue;
                }
                names_[n] = value.get<std::string>();
            }
        }
    }

    if (auto ig = doc.find("ignore"); ig != doc.end()) {
        if (!ig->is_array()) {
            problems.push_back("\"ignore\" must be a list of layer pairs: [[\"Player\", \"Enemy\"]]");
        } else {
            for (auto& pair : *ig) {
                if (!pair.is_array() || pair.size() != 2) {
                    problems.push_back("\"ignore\": " + pair.dump() + " is not a pair of layers");
                    continue;
                }
                std::string problem;
                int a = readLayer(pair[0], problem);
                // The second layer is read only when the first was good, so problem describes the
                // first fault.
                int b = a >= 0 ? readLayer(pair[1], problem) : -1;
                if (a < 0 || b < 0) {
                    problems.push_back("\"ignore\": " + problem);
                    continue;
                }
                // Entries only switch pairs off; a pair that isn't listed keeps the setting it
                // had.
                setCollide(a, b, false);
            }
        }
    }
    return problems.size() == before;
}

}  // namespace engine
