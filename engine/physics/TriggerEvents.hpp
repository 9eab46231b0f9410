#pragma once
// A content tool: a trigger zone that calls content-callable operations when an object with a
// given tag enters or leaves it (stealth stretches, hint zones, music cues written in content).
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/OperationCall.hpp"

namespace engine {

class TriggerEvents : public Component {
public:
    /// Only objects with this tag count; empty: every object.
    std::string tagFilter = "Player";
    std::vector<OperationCall> onEnter;
    std::vector<OperationCall> onExit;
    /// Objects of the filter inside the zone now.
    int inside = 0;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(TypeBuilder<TriggerEvents>& type);

private:
    bool accepts(Collider& other) const;
};

}  // namespace engine
