/*
 * Narrows JSON numbers to float and int, leaving `out` untouched whenever the answer is false.
 */
#include "engine/core/JsonNumbers.hpp"

#include <cfloat>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

bool jsonToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = float(d);
    return true;
}

bool jsonToInt(const Json& j, int& out) {
    // Asked first because is_number_integer is also true for unsigned values; comparing as
    // unsigned keeps a huge value from wrapping negative.
    if (j.is_number_unsigned()) {
        if (j.get<Json::number_unsigned_t>() > Json::number_unsigned_t(INT_MAX)) return false;
        out = int(j.get<Json::number_unsigned_t>());
        return true;
    }
    if (j.is_number_integer()) {
        auto n = j.get<Json::number_integer_t>();
        if (n < INT_MIN || n > INT_MAX) return false;
        out = int(n);
        return true;
    }
    if (!j.is_number_float()) return false;
    // Written as 3.0 or 1e2: still a whole number when it has no fraction.
    double d = j.get<double>();
    // The range test is negated so that NaN fails it too, and it comes before the cast; 3.5 fails
    // because its floor is 3.
    if (!(d >= double(INT_MIN) && d <= double(INT_MAX)) || d != std::floor(d)) return false;
    out = int(d);
    return true;
}

}  // namespace engine
