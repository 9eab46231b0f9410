#include "engine/content/ContentJson.hpp"
#include "engine/core/FieldCodec.hpp"

#include <cfloat>
#include <cmath>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

/// Builds the document from the parser's events, with a stack of its own: no recursion, so the
/// depth check below is the only thing that decides how deep a file may go.
class Builder {
public:
    explicit Builder(std::string_view text) : text_(text) {}

    Json root;
    std::string problem;  // set when a value is refused or the text is not JSON

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool b) { return put(Json(b)); }
    bool number_integer(Json::number_integer_t n) { return put(Json(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return put(Json(n)); }
    bool number_float(Json::number_float_t d, const Json::string_t& written) {
        // Every number the game keeps is a 32-bit float or int; one beyond a float's range
        // would turn into infinity (or worse, undefined behaviour) where it is read.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            return refuse("the number " + written + " is out of range (at most 3.4e38)");
        return put(Json(d));
    }
    bool string(Json::string_t& s) {
        if (!frames_.empty() && frames_.back().isObject && frames_.back().key == "name")
            frames_.back().name = s;
        return put(Json(std::move(s)));
    }
    bool binary(Json::binary_t&) { return refuse("binary values are not content"); }
    bool start_object(std::size_t) { return open(Json::object(), true); }
    bool start_array(std::size_t) { return open(Json::array(), false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k) {
        frames_.back().key = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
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
        std::string key;   // the key being read, in an object
        std::string name;  // the object's "name", once read
    };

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
        frames_.push_back({v, isObject, {}, {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    std::string_view text_;
    std::vector<Frame> frames_;
};

}  // namespace

bool parseContentJson(std::string_view text, const std::string& file, Json& out, std::string& error) {
    Builder b(text);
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
