#include "engine/content/ContentJson.hpp"
#include "engine/core/FieldCodec.hpp"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

/// Builds the document from the parser's events, with a stack of its own: no recursion, so the
/// depth check below is the only thing that decides how deep a file may go.
class Builder {
public:
    Builder(std::string_view text, const PackedLists& packed) : text_(text), packed_(packed) {}

    Json root;
    std::string problem;  // set when a value is refused or the text is not JSON

    // Every event but a packed list's next number first makes a packed list plain (unpack).
    bool null() { return value(Json(nullptr)); }
    bool boolean(bool b) { return value(Json(b)); }
    bool number_integer(Json::number_integer_t n) { return value(Json(n)); }
    bool number_unsigned(Json::number_unsigned_t n) {
        if (!frames_.empty() && frames_.back().packed && n <= 0xFFFFFFFFu) {
            packedIds_.push_back(std::uint32_t(n));
            return true;
        }
        return value(Json(n));
    }
    bool number_float(Json::number_float_t d, std::string_view written) {
        unpack();
        // Every number the game keeps is a 32-bit float or int; one beyond a float's range
        // would turn into infinity (or worse, undefined behaviour) where it is read.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            return refuse("the number " + std::string(written) + " is out of range (at most 3.4e38)");
        return put(Json(d));
    }
    bool string(Json::string_t& s) {
        unpack();
        if (!frames_.empty() && frames_.back().isObject && frames_.back().key == "name")
            frames_.back().name = s;
        return put(Json(std::move(s)));
    }
    bool binary(Json::binary_t&) {
        unpack();
        return refuse("binary values are not content");
    }
    bool start_object(std::size_t) {
        unpack();
        return open(Json(Json::value_t::object), true);  // Json::object() goes through an initializer list
    }
    bool start_array(std::size_t) {
        unpack();
        if (!packsNextList()) return open(Json(Json::value_t::array), false);
        if (!open(Json::binary({}), false)) return false;
        frames_.back().packed = true;  // the ids gather in packedIds_; close() writes them
        packedIds_.clear();
        return true;
    }
    /// Whether the list being read is a packed one, and the next number of one.
    bool packing() const { return !frames_.empty() && frames_.back().packed; }
    /// Where the open packed list's numbers gather. One list of numbers is open at a time, so
    /// one buffer serves them all and keeps its room from one tile layer to the next.
    std::vector<std::uint32_t>& packedIds() { return packedIds_; }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k) {
        frames_.back().key = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        unpack();
        std::string what = e.what();
        if (e.id == 406) {
            // "number overflow parsing '1e999'": say it as the other refused numbers are said.
            auto quote = what.find('\'');
            std::string written = quote == std::string::npos ? "" : what.substr(quote + 1, what.rfind('\'') - quote - 1);
            return refuse("the number " + written + " is out of range (at most 3.4e38), " + at(position));
        }
        problem = "not valid JSON (" + what + ")";
        return false;
    }

    /// The names of the objects around the current place, outermost first: "Door/Lamp".
    std::string objectPath() const {
        std::vector<const std::string*> names;
        for (const Frame& f : frames_)
            if (!f.name.empty()) names.push_back(&f.name);
        std::string out;
        // A damaged file can nest a hundred named objects; the ends say where it is.
        constexpr std::size_t kShown = 3;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names.size() > 2 * kShown && i == kShown) {
                out += "/...";
                i = names.size() - kShown;
            }
            out += (out.empty() ? "" : "/") + *names[i];
        }
        return out;
    }

    /// Where the reader is, from the innermost named object: "components[0].count".
    std::string place() const {
        std::size_t from = 0;
        for (std::size_t i = 0; i < frames_.size(); ++i)
            if (!frames_[i].name.empty()) from = i;
        std::vector<std::string> steps;
        for (std::size_t i = from; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.isObject) steps.push_back((steps.empty() ? "" : ".") + f.key);
            // The innermost list is where the refused value would go; the outer ones hold the
            // list or object being read as their last item.
            else steps.push_back("[" + std::to_string(f.value->size() - (i + 1 < frames_.size() ? 1 : 0)) + "]");
        }
        constexpr std::size_t kShown = 4;
        std::string out;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps.size() > 2 * kShown && i == kShown) {
                out += "...";
                i = steps.size() - kShown;
            }
            out += steps[i];
        }
        return out;
    }

private:
    struct Frame {
        Json* value;
        bool isObject;
        std::string key;      // the key being read, in an object
        std::string name;     // the object's "name", once read
        bool packed = false;  // a list of whole numbers kept as bytes (see PackedLists)
    };

    /// Whether the list about to open is one to pack: under the packed key of an object listed
    /// under the packed lists' parent key.
    bool packsNextList() const {
        std::size_t n = frames_.size();
        return !packed_.key.empty() && n >= 3 && frames_[n - 1].isObject && frames_[n - 1].key == packed_.key &&
               !frames_[n - 2].isObject && frames_[n - 3].isObject && frames_[n - 3].key == packed_.within;
    }

    /// A packed list that meets anything but a whole number from 0 to 4294967295 becomes a plain
    /// list again, so that the value and every message about it are what they would have been.
    void unpack() {
        if (frames_.empty() || !frames_.back().packed) return;
        Frame& f = frames_.back();
        Json list = Json::array();
        for (std::uint32_t id : packedIds_) list.push_back(Json::number_unsigned_t(id));
        *f.value = std::move(list);
        f.packed = false;
        packedIds_.clear();
    }

    std::string at(std::size_t position) const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < position && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    bool refuse(std::string why) {
        std::string where = place();
        problem = (where.empty() ? "" : "at " + where + ": ") + why;
        return false;
    }

    bool value(Json v) {
        unpack();
        put(std::move(v));
        return true;
    }

    Json* put(Json v) {
        if (frames_.empty()) {
            root = std::move(v);
            return &root;
        }
        Frame& f = frames_.back();
        if (f.isObject) return &((*f.value)[f.key] = std::move(v));
        f.value->push_back(std::move(v));
        return &f.value->back();
    }

    bool open(Json empty, bool isObject) {
        if (frames_.size() >= std::size_t(kMaxContentJsonDepth))
            return refuse("the file nests deeper than " + std::to_string(kMaxContentJsonDepth) + " levels");
        Json* v = put(std::move(empty));
        frames_.push_back({v, isObject, {}, {}, false});
        return true;
    }

    bool close() {
        if (Frame& f = frames_.back(); f.packed) {
            auto& bytes = f.value->get_binary();
            const auto* first = reinterpret_cast<const std::uint8_t*>(packedIds_.data());
            bytes.assign(first, first + packedIds_.size() * sizeof(std::uint32_t));
        }
        frames_.pop_back();
        return true;
    }

    std::string_view text_;
    PackedLists packed_;
    std::vector<Frame> frames_;
    std::vector<std::uint32_t> packedIds_;
};

/// Reads well-formed JSON straight from the text into the builder. The general parser makes
/// every token char by char through its input adapter and turns every number through strtod,
/// which made it the largest part of loading a level. This reader takes only what it is sure
/// of and gives up on anything else (a fault, a refused value, a \u escape, a byte order mark,
/// a whole number near the end of 64 bits): the general parser then reads the text again from
/// the start, with a fresh builder, so every refusal is said exactly as before.
class QuickReader {
public:
    QuickReader(std::string_view text, Builder& b) : p_(text.data()), end_(text.data() + text.size()), b_(b) {}

    /// True when the whole text went into the builder.
    bool read() {
        std::vector<bool> inObject;  // the open containers, innermost last (the builder bounds them)
        skipBlanks();
        for (;;) {
            // A value starts here.
            char c = peek();
            if (c == '{' || c == '[') {
                bool object = c == '{';
                ++p_;
                if (!(object ? b_.start_object(std::size_t(-1)) : b_.start_array(std::size_t(-1)))) return false;
                skipBlanks();
                if (peek() != (object ? '}' : ']')) {
                    inObject.push_back(object);
                    if (object && !key()) return false;
                    continue;  // its first item
                }
                ++p_;
                if (!(object ? b_.end_object() : b_.end_array())) return false;
            } else if (b_.packing() && packedRun()) {
                // stands after the run's last number
            } else if (!scalar()) {
                return false;
            }
            // After a value: the next item of its container, or the container's end.
            for (;;) {
                skipBlanks();
                if (inObject.empty()) return p_ == end_;
                bool object = inObject.back();
                c = peek();
                if (c == ',') {
                    ++p_;
                    skipBlanks();
                    if (object && !key()) return false;
                    break;
                }
                if (c != (object ? '}' : ']')) return false;
                ++p_;
                inObject.pop_back();
                if (!(object ? b_.end_object() : b_.end_array())) return false;
            }
        }
    }

private:
    char peek() const { return p_ < end_ ? *p_ : '\0'; }

    static bool isAbove(char c, char bound) { return static_cast<unsigned char>(c) > static_cast<unsigned char>(bound); }

    /// Most places hold no blank or one space (`"a": 1`, `[0, 0, 12]`, the bulk of a tile map):
    /// those without a loop; longer runs in skipBlankRun.
    void skipBlanks() {
        if (p_ < end_ && isAbove(*p_, ' ')) return;
        if (end_ - p_ >= 2 && p_[0] == ' ' && isAbove(p_[1], ' ')) {
            ++p_;
            return;
        }
        skipBlankRun();
    }

    static bool eightSpaces(const char* p) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word == 0x2020202020202020ull;
    }

    /// Half of a formatted file is blanks, mostly the indentation after each line break: those
    /// spaces go eight at a time.
    void skipBlankRun() {
        const char* p = p_;
        while (p < end_) {
            char c = *p;
            if (c == '\n') {
                ++p;
                while (end_ - p >= 8 && eightSpaces(p)) p += 8;
            } else if (c == ' ' || c == '\r' || c == '\t') {
                ++p;
            } else {
                break;
            }
        }
        p_ = p;
    }

    bool literal(std::string_view word) {
        if (std::size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    bool key() {
        if (peek() != '"' || !string(text_)) return false;
        skipBlanks();
        if (peek() != ':') return false;
        ++p_;
        skipBlanks();
        return b_.key(text_);
    }

    bool scalar() {
        switch (peek()) {
            case '"': return string(text_) && b_.string(text_);
            case 't': return literal("true") && b_.boolean(true);
            case 'f': return literal("false") && b_.boolean(false);
            case 'n': return literal("null") && b_.null();
            default: return number();
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    /// A run of small whole numbers in a packed list ("0, 0, 12, 0"), the bulk of a tile map,
    /// read in one loop. It stops after the last number it takes; whatever follows (the list's
    /// end, a line break, or a value it leaves to the general way) is read as after any value.
    /// False when it takes none.
    bool packedRun() {
        const char* p = p_;
        std::uint32_t n = 0;
        if (!smallNumber(p, n)) return false;
        std::vector<std::uint32_t>& ids = b_.packedIds();
        for (;;) {
            ids.push_back(n);
            // Tiled writes "0, 0, 0": a comma and one space before the next number. The empty
            // cells, most of a layer, go one look each: a 0 followed by a comma is a whole number.
            while (end_ - p >= 4 && p[0] == ',' && p[1] == ' ' && p[2] == '0' && p[3] == ',') {
                ids.push_back(0);
                p += 3;
            }
            p_ = p;
            if (end_ - p < 3 || p[0] != ',' || p[1] != ' ') return true;
            p += 2;
            if (!smallNumber(p, n)) return true;
        }
    }

    /// A whole number of at most nine digits (so below 2^32) at `p`, not followed by a fraction,
    /// an exponent or another digit; `p` moves past it, or stays where it was when there is none.
    bool smallNumber(const char*& p, std::uint32_t& n) const {
        const char* q = p;
        n = 0;
        if (q < end_ && *q == '0') ++q;
        else
            while (q < end_ && isDigit(*q) && q - p < 9) n = n * 10 + std::uint32_t(*q++ - '0');
        char next = q < end_ ? *q : '\0';
        if (q == p || isDigit(next) || next == '.' || next == 'e' || next == 'E') return false;
        p = q;
        return true;
    }

    bool digits() {
        if (p_ == end_ || !isDigit(*p_)) return false;
        while (p_ < end_ && isDigit(*p_)) ++p_;
        return true;
    }

    bool number() {
        const char* start = p_;
        bool negative = peek() == '-';
        if (negative) ++p_;
        // The whole part, worked out as it is read (a tile map is mostly small whole numbers).
        std::uint64_t n = 0;
        const char* first = p_;
        if (peek() == '0') {
            ++p_;
        } else {
            while (p_ < end_ && isDigit(*p_)) n = n * 10 + std::uint64_t(*p_++ - '0');
            if (p_ == first) return false;
        }
        // Nineteen digits always fit in 64 bits; longer ones are the general parser's.
        bool fits = p_ - first <= 19;
        bool whole = true;
        if (peek() == '.') {
            ++p_;
            if (!digits()) return false;
            whole = false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++p_;
            if (peek() == '+' || peek() == '-') ++p_;
            if (!digits()) return false;
            whole = false;
        }
        if (whole) {
            if (!fits) return false;
            if (!negative) return b_.number_unsigned(n);
            constexpr std::uint64_t kLowest = std::uint64_t(1) << 63;  // -INT64_MIN
            if (n > kLowest) return false;
            return b_.number_integer(n == kLowest ? INT64_MIN : -std::int64_t(n));
        }
        // from_chars rounds as strtod does, and says so when a number is beyond a double.
        double d = 0;
        auto [end, ec] = std::from_chars(start, p_, d);
        if (ec != std::errc() || end != p_ || !std::isfinite(d)) return false;
        return b_.number_float(d, std::string_view(start, std::size_t(p_ - start)));
    }

    /// The length of the UTF-8 character at `s` (RFC 3629, as the general parser checks it), or 0.
    static std::size_t utf8Length(const unsigned char* s, std::size_t left) {
        auto next = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
            return i < left && s[i] >= low && s[i] <= high;
        };
        unsigned char c = s[0];
        if (c >= 0xC2 && c <= 0xDF) return next(1) ? 2 : 0;
        if (c == 0xE0) return next(1, 0xA0) && next(2) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return next(1) && next(2) ? 3 : 0;
        if (c == 0xED) return next(1, 0x80, 0x9F) && next(2) ? 3 : 0;
        if (c == 0xF0) return next(1, 0x90) && next(2) && next(3) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3) return next(1) && next(2) && next(3) ? 4 : 0;
        if (c == 0xF4) return next(1, 0x80, 0x8F) && next(2) && next(3) ? 4 : 0;
        return 0;
    }

    /// A string at the opening quote, into `out`.
    bool string(std::string& out) {
        out.clear();
        const char* run = ++p_;  // the characters since the last escape, copied in one go
        while (p_ < end_) {
            auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c == '\\') {
                out.append(run, p_);
                if (++p_ == end_) return false;
                switch (*p_) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: return false;  // \u, or not an escape
                }
                run = ++p_;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++p_;
            } else {
                std::size_t n = utf8Length(reinterpret_cast<const unsigned char*>(p_), std::size_t(end_ - p_));
                if (n == 0) return false;
                p_ += n;
            }
        }
        return false;
    }

    const char* p_;
    const char* end_;
    Builder& b_;
    std::string text_;  // the string or key being read
};

}  // namespace

bool parseContentJson(std::string_view text, const std::string& file, Json& out, std::string& error,
                      const PackedLists& packed) {
    {
        Builder quick(text, packed);
        if (QuickReader(text, quick).read()) {
            out = std::move(quick.root);
            return true;
        }
    }
    Builder b(text, packed);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &b);
    } catch (const Json::exception& e) {
        b.problem = std::string("not valid JSON (") + e.what() + ")";
    }
    if (!ok) {
        std::string object = b.objectPath();
        error = file + (object.empty() ? "" : ": object \"" + object + "\"") + ": " +
                (b.problem.empty() ? "not valid JSON" : b.problem);
        return false;
    }
    out = std::move(b.root);
    return true;
}

}  // namespace engine
