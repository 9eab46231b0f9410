/*
 * Turns Values into text, reads text back as a chosen kind, and compares a live value with a
 * written one. compareValue settles enums and empty values itself, parses other text as the kind
 * of the value seen, and hands the pair to compareParsed. A false result from either comparison
 * has two meanings: the comparison did not hold, or it could not be made. Only the second sets
 * `error`, and neither function clears it, so a caller must pass it in empty to tell them apart.
 */
#include "engine/core/Value.hpp"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

std::string formatFloat(float f) {
    char buf[48];
    // %g keeps six significant digits: 0.5 gives "0.5", but 1234567 gives "1.23457e+06", so the
    // text may not read back as the same float.
    std::snprintf(buf, sizeof buf, "%g", double(f));
    return buf;
}

bool parseFloat(std::string_view s, float& out) {
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    std::string tmp(s);
    if (tmp.empty()) return false;
    char* end = nullptr;
    double d = std::strtod(tmp.c_str(), &end);
    // nan, inf and numbers beyond a float's range are refused, not carried into the game.
    if (end != tmp.c_str() + tmp.size() || !(std::fabs(d) <= double(FLT_MAX))) return false;
    out = float(d);
    return true;
}

bool parseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12" passes, while "3.5" stops at the point and fails. A
    // number too large for int fails through ec.
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseFloats(std::string_view s, float* out, int n) {
    for (int i = 0; i < n; ++i) {
        auto comma = s.find(',');
        // The last part takes all that remains, so surplus numbers are refused: "1,2,3" read as
        // two leaves "2,3", which parseFloat rejects. Parts read before a failure stay in `out`.
        std::string_view part = i + 1 < n ? s.substr(0, comma) : s;
        if (i + 1 < n && comma == std::string_view::npos) return false;
        if (!parseFloat(part, out[i])) return false;
        if (i + 1 < n) s = s.substr(comma + 1);
    }
    return true;
}

template <class T>
bool ordered(const T& a, CompareOp op, const T& b) {
    switch (op) {
        case CompareOp::Eq: return a == b;
        case CompareOp::Ne: return !(a == b);
        case CompareOp::Lt: return a < b;
        case CompareOp::Le: return a <= b;
        case CompareOp::Gt: return a > b;
        case CompareOp::Ge: return a >= b;
    }
    return false;
}

// Absorbs rounding, so that a computed 0.30000001 equals a written 0.3. The tolerance is absolute,
// not relative to the size of the numbers.
bool near(float a, float b) { return std::fabs(a - b) <= 0.001f; }

}  // namespace

std::string toString(const Value& v) {
    struct V {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return formatFloat(f); }
        // The quotes are for messages; parseValueLike does not strip them, so a string does not
        // survive a round trip through here.
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(Vec2 p) const { return formatFloat(p.x) + "," + formatFloat(p.y); }
        std::string operator()(Vec3 p) const {
            return formatFloat(p.x) + "," + formatFloat(p.y) + "," + formatFloat(p.z);
        }
        std::string operator()(Color c) const {
            return formatFloat(c.r) + "," + formatFloat(c.g) + "," + formatFloat(c.b) + "," + formatFloat(c.a);
        }
        std::string operator()(EnumValue e) const { return std::string(e.name); }
    };
    return std::visit(V{}, v);
}

bool compareOpFromString(std::string_view s, CompareOp& out) {
    static constexpr std::pair<std::string_view, CompareOp> ops[] = {
        {"==", CompareOp::Eq}, {"!=", CompareOp::Ne}, {"<", CompareOp::Lt},
        {"<=", CompareOp::Le}, {">", CompareOp::Gt},  {">=", CompareOp::Ge},
    };
    for (auto [n, o] : ops)
        if (n == s) {
            out = o;
            return true;
        }
    return false;
}

// Only the kind of `like` counts, not its value. On failure `out` is left unchanged.
bool parseValueLike(const Value& like, std::string_view text, Value& out) {
    if (std::holds_alternative<bool>(like)) {
        // The comma expression assigns `out` and then returns true.
        if (text == "true") return out = true, true;
        if (text == "false") return out = false, true;
        return false;
    }
    if (std::holds_alternative<int>(like)) {
        int i;
        if (!parseInt(text, i)) return false;
        out = i;
        return true;
    }
    if (std::holds_alternative<float>(like)) {
        float f;
        if (!parseFloat(text, f)) return false;
        out = f;
        return true;
    }
    if (std::holds_alternative<Vec2>(like)) {
        float f[2];
        if (!parseFloats(text, f, 2)) return false;
        out = Vec2{f[0], f[1]};
        return true;
    }
    if (std::holds_alternative<Vec3>(like)) {
        float f[3];
        // Three numbers are tried first, then two with a depth of 0. The order does not make
        // "1,2,3" ambiguous, as the shorter form refuses surplus numbers.
        if (parseFloats(text, f, 3)) return out = Vec3{f[0], f[1], f[2]}, true;
        if (parseFloats(text, f, 2)) return out = Vec3{f[0], f[1], 0}, true;
        return false;
    }
    if (std::holds_alternative<Color>(like)) {
        // Alpha starts at 1 and survives a failed try at four numbers, so "0.2,0.4,0.6" becomes an
        // opaque color.
        float f[4] = {1, 1, 1, 1};
        if (parseFloats(text, f, 4) || parseFloats(text, f, 3)) {
            out = Color{f[0], f[1], f[2], f[3]};
            return true;
        }
        return false;
    }
    // Strings end here, and so do enums and empty values, whose text is kept as a plain string.
    out = std::string(text);
    return true;
}

bool compareValue(const Value& seen, CompareOp op, std::string_view written, std::string& error) {
    if (auto* e = std::get_if<EnumValue>(&seen)) {
        int n;
        // Text that reads as a whole number is compared with the enum's value, anything else with
        // its name. Case matters in the name.
        bool eq = parseInt(written, n) ? n == e->value : written == e->name;
        if (op == CompareOp::Eq) return eq;
        if (op == CompareOp::Ne) return !eq;
        error = "enums compare only with == and !=";
        return false;
    }
    if (std::holds_alternative<std::monostate>(seen)) {
        // An empty text counts as nothing too, so comparing an unset value with "" by == holds.
        bool eqNothing = written == "nothing" || written == "null" || written.empty();
        if (op == CompareOp::Eq) return eqNothing;
        if (op == CompareOp::Ne) return !eqNothing;
        error = "nothing compares only with == and !=";
        return false;
    }
    Value w;
    // The seen value decides how the text is read: an int seen against "2.5" is an error, not a
    // comparison of fractions.
    if (!parseValueLike(seen, written, w)) {
        error = "cannot read '" + std::string(written) + "' as the kind of " + toString(seen);
        return false;
    }
    return compareParsed(seen, op, w, error);
}

bool compareParsed(const Value& seen, CompareOp op, const Value& w, std::string& error) {
    // Kinds must match exactly; even an int and a float are not compared. This check also makes
    // each std::get on w below valid once the same kind is found in seen. Enums and empty values
    // are handled by compareValue before it gets here.
    if (w.index() != seen.index() || std::holds_alternative<EnumValue>(seen) ||
        std::holds_alternative<std::monostate>(seen)) {
        error = "cannot compare";
        return false;
    }
    if (auto* f = std::get_if<float>(&seen)) {
        float g = std::get<float>(w);
        if (op == CompareOp::Eq) return near(*f, g);
        if (op == CompareOp::Ne) return !near(*f, g);
        // Le and Ge share the tolerance of Eq, so whatever equals g also passes them: 1.0005 <= 1
        // holds. Lt and Gt, passed to ordered, stay exact.
        if (op == CompareOp::Le) return *f <= g + 0.001f;
        if (op == CompareOp::Ge) return *f >= g - 0.001f;
        return ordered(*f, op, g);
    }
    auto vecEq = [&](auto a, auto b) -> bool {
        // These branches must be chosen at compile time, since the three types have different
        // members; the last one serves Color.
        if constexpr (std::is_same_v<decltype(a), Vec2>) return near(a.x, b.x) && near(a.y, b.y);
        else if constexpr (std::is_same_v<decltype(a), Vec3>)
            return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
        else return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
    };
    // Vectors, colors and bools have no order here, so the other four operators report an error.
    auto eqOnly = [&](bool eq) {
        if (op == CompareOp::Eq) return eq;
        if (op == CompareOp::Ne) return !eq;
        error = "this kind compares only with == and !=";
        return false;
    };
    if (auto* v = std::get_if<Vec2>(&seen)) return eqOnly(vecEq(*v, std::get<Vec2>(w)));
    if (auto* v = std::get_if<Vec3>(&seen)) return eqOnly(vecEq(*v, std::get<Vec3>(w)));
    if (auto* v = std::get_if<Color>(&seen)) return eqOnly(vecEq(*v, std::get<Color>(w)));
    if (auto* b = std::get_if<bool>(&seen)) return eqOnly(*b == std::get<bool>(w));
    if (auto* i = std::get_if<int>(&seen)) return ordered(*i, op, std::get<int>(w));
    // Strings order character by character, not as numbers: "10" comes before "9".
    if (auto* s = std::get_if<std::string>(&seen)) return ordered(*s, op, std::get<std::string>(w));
    error = "cannot compare";
    return false;
}

}  // namespace engine
