/*
 * Turns script text into a list of commands and plays them against a running engine. Parsing
 * splits each line into words, follows includes, and checks counts, numbers, keys, types and
 * fields, so that typing mistakes surface before anything runs. The runner then needs
 * beforeFrame() and afterFrame() called around each engine frame: the first starts commands and
 * queues input, the second counts frames down and repeats expectations that are still waiting.
 * Both share the command position pc_, the phase of the current command and the frames it still
 * has to sit out. The first failure stops the run and keeps its message.
 */
#include "engine/script/Script.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/Backend.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Platform.hpp"

namespace engine {

// Quotes and # have a meaning only where a word starts: a#b is one word, and so is a"b. Returns
// false for an unclosed quote, with the words before it still in `words`.
bool splitScriptLine(std::string_view line, std::vector<std::string>& words) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash escapes only a quote or another backslash. Before anything else it
                // stays in the word, so "a\n" keeps both characters.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // A quoted "" gives an empty word, which counts as an argument.
        words.push_back(std::move(word));
    }
    return true;
}

namespace {

// No script needs more: a day of waiting, a day of frames at 60 per second, a point a million
// viewport lengths (or pixels) away. Beyond them a number is a typing mistake, and it would not
// fit the frame counter or a float.
constexpr double kMaxSeconds = 86400;
constexpr double kMaxFrames = kMaxSeconds * 60;
constexpr double kMaxCoordinate = 1e6;

// The whole text must be the number: "3s" stops strtod early and is refused, and "1e999" overflows
// to infinity and is refused by isfinite().
bool toNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// `out` may be overwritten even when the answer is false.
bool inRange(const std::string& s, double& out, double low, double high) {
    return toNumber(s, out) && out >= low && out <= high;
}

/// False when the text, or a part of a vector "x,y", reads wholly as a number that no field can
/// hold (nan, inf, beyond a float). Other text (names, words) is the field's to judge.
bool numbersFit(std::string_view text) {
    while (true) {
        auto comma = text.find(',');
        std::string part(text.substr(0, comma));
        char* end = nullptr;
        double d = part.empty() ? 0 : std::strtod(part.c_str(), &end);
        // The comparison is negated so that nan, which fails every comparison, is caught along
        // with inf. "3,1e39" is refused for its second part, while "Idle,2" passes, since "Idle"
        // is not read as a number.
        if (!part.empty() && end == part.c_str() + part.size() && !(std::fabs(d) <= double(FLT_MAX))) return false;
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// The transform is no component, but scripts look at it like one: "expect Player Transform position == 3,0".
const char* const kTransformFields[] = {"position", "localPosition", "localScale", "rotation", "x", "y"};

// Lets the parser refuse an unknown name, so that readTransform() later gets an index that stands
// for a real field.
bool transformField(std::string_view name) {
    for (const char* f : kTransformFields)
        if (name == f) return true;
    return false;
}

/// `field` indexes kTransformFields.
Value readTransform(const Transform& t, int field) {
    // The order must match kTransformFields; the default case is its last entry, "y". Positions
    // are cut to x and y, so a script cannot compare depth.
    switch (field) {
        case 0: return t.position().xy();
        case 1: return t.localPosition().xy();
        case 2: return t.localScale().xy();
        case 3: return t.rotation();
        case 4: return t.position().x;
        default: return t.position().y;
    }
}

// One row per command word, used for the argument count before checkCommand() looks at what the
// arguments say.
struct Syntax {
    std::string_view name;
    ScriptCommand::Kind kind;
    int minArgs, maxArgs;  // words after the command, before any "within S"
    bool canWait;          // takes "within SECONDS"
};

// "include" is absent because parseInto() handles it before it searches here. The five words of
// "expect" are path, type, field, comparison and value.
constexpr Syntax kSyntax[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, 1, false},
    {"frames", ScriptCommand::Kind::Frames, 1, 1, false},
    {"tap", ScriptCommand::Kind::Tap, 2, 2, false},
    {"press", ScriptCommand::Kind::Press, 2, 2, false},
    {"move", ScriptCommand::Kind::Move, 2, 2, false},
    {"release", ScriptCommand::Kind::Release, 2, 2, false},
    {"tap-px", ScriptCommand::Kind::TapPx, 2, 2, false},
    {"tap-object", ScriptCommand::Kind::TapObject, 1, 1, false},
    {"press-object", ScriptCommand::Kind::PressObject, 1, 1, false},
    {"move-object", ScriptCommand::Kind::MoveObject, 1, 1, false},
    {"release-object", ScriptCommand::Kind::ReleaseObject, 1, 1, false},
    {"key", ScriptCommand::Kind::Key, 1, 1, false},
    {"key-down", ScriptCommand::Kind::KeyDown, 1, 1, false},
    {"key-up", ScriptCommand::Kind::KeyUp, 1, 1, false},
    {"call", ScriptCommand::Kind::Call, 3, 4, false},
    {"expect-scene", ScriptCommand::Kind::ExpectScene, 1, 1, true},
    {"expect-log", ScriptCommand::Kind::ExpectLog, 1, 1, true},
    {"expect", ScriptCommand::Kind::Expect, 5, 5, true},
    {"expect-active", ScriptCommand::Kind::ExpectActive, 2, 2, true},
    {"screenshot", ScriptCommand::Kind::Screenshot, 1, 1, false},
    {"copy-data", ScriptCommand::Kind::CopyData, 1, 1, false},
    {"quit", ScriptCommand::Kind::Quit, 0, 0, false},
};

// Checks what the arguments mean and fills in number, point or key where the kind has one. Returns
// the reason for refusal, or an empty string when all is well. It indexes args without looking at
// their count, so the count must have been checked against kSyntax first.
std::string checkCommand(ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    auto& a = c.args;
    switch (c.kind) {
        case K::Wait:
            if (!inRange(a[0], c.number, 0, kMaxSeconds)) return "wait takes a number of seconds from 0 to 86400";
            break;
        case K::Frames:
            // The range is tested before the cast to int in beforeFrame(), and a fraction such as
            // 2.5 is refused rather than cut.
            if (!inRange(a[0], c.number, 0, kMaxFrames) || c.number != std::floor(c.number))
                return "frames takes a whole number from 0 to 5184000";
            break;
        case K::Tap: case K::Press: case K::Move: case K::Release: case K::TapPx: {
            double x, y;
            if (!inRange(a[0], x, -kMaxCoordinate, kMaxCoordinate) || !inRange(a[1], y, -kMaxCoordinate, kMaxCoordinate))
                return "expected two numbers X Y, each within 1000000 of 0";
            c.point = {float(x), float(y)};
            break;
        }
        case K::Key: case K::KeyDown: case K::KeyUp:
            if (!keyFromName(a[0], c.key)) return "unknown key \"" + a[0] + "\"";
            break;
        case K::Call: {
            // Types and operations are looked up in the registry here, so component types must be
            // registered before a script is parsed.
            const TypeInfo* t = TypeRegistry::instance().find(a[1]);
            if (!t) return "unknown component type \"" + a[1] + "\"";
            const OperationInfo* op = t->operation(a[2]);
            if (!op) return a[1] + " has no operation \"" + a[2] + "\"";
            Value v;
            // The converted value is dropped: this only proves that the text fits. runInstant()
            // converts it again when the call is made. A missing fourth word is tried as empty
            // text, which tells whether the operation can go without an argument.
            if (!argumentFromText(a.size() == 4 ? a[3] : "", op->arg, v))
                return a.size() == 4 ? "bad argument \"" + a[3] + "\" for " + a[2] : a[2] + " takes an argument";
            break;
        }
        case K::Expect: {
            CompareOp op;
            // Only the number range of the wanted value is judged here; whether the text suits the
            // field comes out when the two are compared.
            if (!numbersFit(a[4])) return "the value " + a[4] + " holds a number out of range";
            // Transform has to be taken first, since it is not looked up as a component type.
            if (a[1] == "Transform") {
                if (!transformField(a[2])) return "Transform has no field \"" + a[2] + "\"";
                // `op` is filled just for the check; checked() reads it again during the run.
                if (!compareOpFromString(a[3], op)) return "unknown comparison \"" + a[3] + "\"";
                break;
            }
            if (!TypeRegistry::instance().find(a[1])) return "unknown component type \"" + a[1] + "\"";
            if (!TypeRegistry::instance().find(a[1])->field(a[2])) return a[1] + " has no field \"" + a[2] + "\"";
            if (!compareOpFromString(a[3], op)) return "unknown comparison \"" + a[3] + "\"";
            break;
        }
        case K::ExpectActive:
            if (a[1] != "true" && a[1] != "false") return "expect-active takes true or false";
            break;
        default: break;
    }
    return {};
}

}  // namespace

namespace {

/// Parses one script's text into `out`; `including` are the scripts that include this one, the
/// first script first, for the cycle check.
bool parseInto(std::string_view text, const std::string& file, std::vector<ScriptCommand>& out, std::string& error,
               const ScriptFileReader& reader, std::vector<std::filesystem::path>& including) {
    // Counted per file, so an included script reports its own line numbers.
    int lineNo = 0;
    std::size_t at = 0;
    std::vector<std::string> words;
    // <= gives a last line without a newline its turn, and stepping to size + 1 ends the loop.
    // "wait 1\n" is read as "wait 1" and then an empty line, which is skipped.
    while (at <= text.size()) {
        std::size_t nl = text.find('\n', at);
        std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
        at = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Sets the error and returns false, so that callers can leave with `return bad(...)`.
        auto bad = [&](const std::string& why) {
            error = file + ":" + std::to_string(lineNo) + ": malformed: " + why + ": " + std::string(line);
            return false;
        };
        if (!splitScriptLine(line, words)) return bad("a quote is not closed");
        if (words.empty()) continue;
        if (words[0] == "include") {
            if (words.size() != 2) return bad("include takes 1 argument");
            if (!reader) return bad("include needs a script read from a file");
            // An include is relative to the folder of the script that names it. It is normalised
            // so that "a/../b.txt" and "b.txt" compare equal in the cycle check; without that a
            // cycle could be spelled so as to go unseen for longer.
            std::filesystem::path target = (std::filesystem::path(file).parent_path() / words[1]).lexically_normal();
            // Only scripts still open are compared, so including the same file twice in a row is
            // allowed and adds its commands twice.
            for (const auto& open : including)
                if (open == target) {
                    std::string chain;
                    for (const auto& f : including) chain += f.string() + " -> ";
                    return bad("include cycle: " + chain + target.string());
                }
            std::string included;
            if (!reader(target, included)) return bad("cannot read the included script " + target.string());
            including.push_back(target);
            std::string inner;
            // The included commands land in the same list at this point, in order, as if written
            // here. The path is taken off the chain before the result is looked at, so the chain
            // matches the open scripts on either outcome.
            bool ok = parseInto(included, target.string(), out, inner, reader, including);
            including.pop_back();
            if (!ok) {
                // Each level adds its own place, so an error two includes deep ends with both
                // "(included from ...)" notes, innermost first.
                error = inner + " (included from " + file + ":" + std::to_string(lineNo) + ")";
                return false;
            }
            continue;
        }
        const Syntax* syn = nullptr;
        for (auto& s : kSyntax)
            if (s.name == words[0]) syn = &s;
        if (!syn) return bad("unknown command \"" + words[0] + "\"");
        ScriptCommand c;
        c.kind = syn->kind;
        c.file = file;
        c.line = lineNo;
        // Kept for the failure message, without the carriage return of a Windows line ending.
        c.source = std::string(line);
        while (!c.source.empty() && (c.source.back() == '\r' || c.source.back() == ' ')) c.source.pop_back();
        c.args.assign(words.begin() + 1, words.end());
        // The suffix is taken off before the count is checked: "expect Player Transform x > 3
        // within 2" has 7 arguments, of which 5 remain and `within` becomes 2. Commands that
        // cannot wait keep the words as ordinary arguments.
        if (syn->canWait && c.args.size() >= 2 && c.args[c.args.size() - 2] == "within") {
            if (!inRange(c.args.back(), c.within, 0, kMaxSeconds))
                return bad("within takes a number of seconds from 0 to 86400");
            c.args.resize(c.args.size() - 2);
        }
        // Must come before checkCommand(), which relies on the count.
        if (int(c.args.size()) < syn->minArgs || int(c.args.size()) > syn->maxArgs)
            return bad(std::string(syn->name) + " takes " + std::to_string(syn->minArgs) +
                       (syn->maxArgs != syn->minArgs ? " to " + std::to_string(syn->maxArgs) : "") + " arguments");
        if (std::string why = checkCommand(c); !why.empty()) return bad(why);
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace

bool parseScript(std::string_view text, const std::string& file, std::vector<ScriptCommand>& out,
                 std::string& error, const ScriptFileReader& reader) {
    // After a failure the list may hold the commands that came before the bad line, so the return
    // value decides whether it can be run.
    out.clear();
    // The first script opens the chain, normalised like the includes, so that a script including
    // itself is caught at once.
    std::vector<std::filesystem::path> including{std::filesystem::path(file).lexically_normal()};
    return parseInto(text, file, out, error, reader, including);
}

bool loadScript(const std::filesystem::path& file, std::vector<ScriptCommand>& out, std::string& error) {
    // A script is a few hundred lines; anything far bigger is not one.
    auto read = [](const std::filesystem::path& f, std::string& text) {
        // The error_code form answers false for a path that cannot be examined instead of
        // throwing, and folders are turned away too.
        std::error_code ec;
        return std::filesystem::is_regular_file(f, ec) && readFile(f, text, 4u << 20);
    };
    std::string text;
    if (!read(file, text)) {
        out.clear();
        error = file.string() + ": cannot read the script";
        return false;
    }
    // The same reader serves the includes, so they obey the same limits as the first script.
    // Without a reader, parseInto() refuses "include".
    return parseScript(text, file.string(), out, error, read);
}

// A script without commands has nothing to fail, so it has passed before the first frame.
ScriptRunner::ScriptRunner(Engine& engine, std::vector<ScriptCommand> commands, std::string file)
    : engine_(engine), commands_(std::move(commands)), file_(std::move(file)) {
    if (commands_.empty()) status_ = Status::Passed;
}

// Records the failure without leaving the caller. pc_ stays on the command, and both frame
// functions do nothing further once the status is no longer Running. A message reads like
// "a.txt:12: tap-object Door: no object at that path".
void ScriptRunner::fail(const ScriptCommand& c, const std::string& what) {
    status_ = Status::Failed;
    message_ = (c.file.empty() ? file_ : c.file) + ":" + std::to_string(c.line) + ": " + c.source + ": " + what;
}

// Relative paths go under the output folder when one is set; absolute ones are left alone.
std::filesystem::path ScriptRunner::output(const std::string& path) const {
    std::filesystem::path p(path);
    return p.is_absolute() || outputDir_.empty() ? p : outputDir_ / p;
}

// Viewport coordinates are fractions of the screen: (0.5, 0.25) on 1280x720 is (640, 180). Values
// outside 0..1 land off the screen and are not clamped.
Vec2 ScriptRunner::viewportToScreen(Vec2 v) const {
    Vec2 s = engine_.screenSize();
    return {v.x * s.x, v.y * s.y};
}

void ScriptRunner::queuePointer(InputEvent::Kind kind, Vec2 screen) {
    engine_.input().queue({kind, screen, Key::Other, engine_.platform().isPhone()});
}

void ScriptRunner::queueKey(InputEvent::Kind kind, Key key) { engine_.input().queue({kind, {}, key, false}); }

ScriptRunner::Checked& ScriptRunner::checked(const ScriptCommand& c) {
    // An expectation waited for is checked every frame: what its words say is read once, when
    // the command is first checked.
    if (checked_.command == pc_) return checked_;
    checked_ = Checked{};
    checked_.command = pc_;
    if (c.kind == ScriptCommand::Kind::Expect) {
        if (c.args[1] == "Transform") {
            checked_.reads = Checked::Reads::Transform;
            // Starts at the last entry and is replaced by the matching one; the parser has already
            // refused names outside the list.
            checked_.transformField = int(std::size(kTransformFields)) - 1;
            for (std::size_t i = 0; i < std::size(kTransformFields); ++i)
                if (c.args[2] == kTransformFields[i]) checked_.transformField = int(i);
        } else {
            // "*" stands for whichever object carries the component, so there is no path to look
            // up.
            checked_.reads = c.args[0] == "*" ? Checked::Reads::FirstCarrier : Checked::Reads::Component;
        }
        compareOpFromString(c.args[3], checked_.op);
    }
    return checked_;
}

GameObject* ScriptRunner::lookedUp(Checked& k, const std::string& path) {
    // A lookup walks the whole scene, so the object found is kept while it stays (its removal
    // looks again).
    GameObject* kept = k.object.get();
    // Only a found object is kept. While the path leads nowhere, each check searches again, which
    // is how an expectation can wait for an object to appear.
    if (kept && !kept->isRemoved()) return kept;
    GameObject* o = engine_.findAny(path);
    k.object = o;
    return o;
}

Component* ScriptRunner::lookedUpComponent(Checked& k, GameObject& o, const std::string& type) {
    Component* kept = k.component.get();
    // The component is reused only if it still exists, was found for this same object and is still
    // on it. If the path now leads to another object, the search is repeated.
    if (kept && k.componentOwner == &o && &kept->gameObject() == &o) return kept;
    Component* c = o.findComponent(type);
    k.component = c;
    k.componentOwner = &o;
    return c;
}

bool ScriptRunner::logHolds(Checked& k, const std::string& text) {
    // A line waited for is looked for once in the whole log, then only in the lines written
    // since the last look: the log holds thousands.
    const Log& log = engine_.log();
    // The earlier look is copied out before the two fields are overwritten, because the search
    // below needs the old position.
    const bool again = k.logLooked;
    const std::size_t since = k.logSeen;
    k.logLooked = true;
    k.logSeen = log.written();
    return again ? log.containsSince(text, since) : log.contains(text);
}

const FieldInfo* ScriptRunner::lookedUpField(Checked& k, const Component& component, const std::string& name) {
    const TypeInfo* type = component.typeInfo();
    // fieldLooked tells a field searched for and not found from one not yet searched for, since
    // both are null. A component of another type causes a new search.
    if (!k.fieldLooked || k.fieldType != type) {
        k.field = type ? type->field(name) : nullptr;
        k.fieldType = type;
        k.fieldLooked = true;
    }
    return k.field;
}

// Compares the value seen with the script's text, converting that text once per kind of value.
// Enum and empty values are compared from the text each time.
bool ScriptRunner::compareExpected(Checked& k, const ScriptCommand& c, const Value& seen, std::string& error) {
    const bool readsText = std::holds_alternative<EnumValue>(seen) || std::holds_alternative<std::monostate>(seen);
    if (readsText) return compareValue(seen, k.op, c.args[4], error);
    // The wanted text is parsed in the form of the value seen, so it is parsed again if a later
    // value has another kind. On failure wantedKind stays as it was, and compareValue() is called
    // for its error text.
    if (k.wantedKind != seen.index()) {
        if (!parseValueLike(seen, c.args[4], k.wanted)) return compareValue(seen, k.op, c.args[4], error);  // says why
        k.wantedKind = seen.index();
    }
    return compareParsed(seen, k.op, k.wanted, error);
}

// `missing` is left alone when a value was read, so the caller sets it to Nothing beforehand. It
// is needed because an empty Value does not by itself say that the object or component is absent.
Value ScriptRunner::readExpected(Checked& k, const ScriptCommand& c, Missing& missing) {
    // Returned whole, so that the value read is built where the check keeps it.
    if (k.reads == Checked::Reads::Transform) {
        GameObject* o = lookedUp(k, c.args[0]);
        if (!o) {
            missing = Missing::Object;
            return {};
        }
        return readTransform(o->transform(), k.transformField);
    }
    Component* comp = nullptr;
    if (k.reads == Checked::Reads::FirstCarrier) {
        // Looked up afresh at each check rather than kept, so the comparison follows whichever
        // carrier is first at that moment.
        comp = engine_.findFirstByTypeName(c.args[1]);
        if (!comp) {
            missing = Missing::Carrier;
            return {};
        }
    } else {
        GameObject* o = lookedUp(k, c.args[0]);
        if (!o) {
            missing = Missing::Object;
            return {};
        }
        comp = lookedUpComponent(k, *o, c.args[1]);
        if (!comp) {
            missing = Missing::Component;
            return {};
        }
    }
    const FieldInfo* f = lookedUpField(k, *comp, c.args[2]);
    return f ? f->read(*comp) : Value{};
}

// Tells whether the expectation holds now, without failing the script; the callers decide between
// waiting and failing. With `seenOut` it also describes what was found, for the failure message.
// Commands that are not expectations count as holding.
bool ScriptRunner::check(const ScriptCommand& c, std::string* seenOut) {
    // What was seen is told only when asked: an expectation waited for is checked every frame.
    using K = ScriptCommand::Kind;
    Checked& k = checked(c);
    switch (c.kind) {
        case K::ExpectScene:
            if (seenOut) *seenOut = "the scene is \"" + engine_.activeSceneName() + "\"";
            return engine_.activeSceneName() == c.args[0];
        case K::ExpectLog:
            if (seenOut) *seenOut = "no log line contains it";
            return logHolds(k, c.args[0]);
        case K::ExpectActive: {
            GameObject* o = lookedUp(k, c.args[0]);
            if (!o) {
                if (seenOut) *seenOut = "no object at that path";
                return false;
            }
            bool want = c.args[1] == "true";
            if (seenOut) *seenOut = std::string("active is ") + (o->activeInHierarchy() ? "true" : "false");
            return o->activeInHierarchy() == want;
        }
        case K::Expect: {
            Missing missing = Missing::Nothing;
            const Value v = readExpected(k, c, missing);
            // An absent object or component makes the check false whatever the comparison is, so
            // even != does not hold for something that is not there.
            if (missing != Missing::Nothing) {
                if (seenOut)
                    *seenOut = missing == Missing::Object      ? std::string("no object at that path")
                               : missing == Missing::Carrier   ? "no active object carries " + c.args[1]
                                                               : "the object has no " + c.args[1];
                return false;
            }
            std::string error;
            bool ok = compareExpected(k, c, v, error);
            if (seenOut) *seenOut = "saw " + toString(v) + (error.empty() ? "" : " (" + error + ")");
            return ok;
        }
        default: return true;
    }
}

// Runs a command that needs no frame of its own. True means that it is finished, which includes
// having failed, so the caller must look at status_. False leaves an expectation waiting.
bool ScriptRunner::runInstant(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Call: {
            GameObject* o = engine_.findAny(c.args[0]);
            // With "*" the path lookup above plays no part, and the first carrier of the type is
            // called.
            Component* comp = c.args[0] == "*" ? engine_.findFirstByTypeName(c.args[1])
                              : o ? o->findComponent(c.args[1]) : nullptr;
            if (!comp) {
                fail(c, o || c.args[0] == "*" ? "no " + c.args[1] + " there" : "no object at that path");
                return true;
            }
            const OperationInfo* op = comp->typeInfo()->operation(c.args[2]);
            Value arg;
            // The parser has already tried this same text against the operation's argument, so the
            // result is not looked at again.
            argumentFromText(c.args.size() == 4 ? c.args[3] : "", op->arg, arg);
            std::string error;
            // An operation that reports an error fails the script at this line.
            if (!callOperation(*comp, c.args[2], arg, error)) fail(c, error);
            return true;
        }
        case K::Screenshot: {
            Backend* b = engine_.backend();
            const std::string file = output(c.args[0]).string();
            std::error_code ec;
            // The folder is made on demand. An error here is not reported by itself; a picture
            // that could not be written gives the warning below, and the script goes on.
            if (std::filesystem::path(file).has_parent_path())
                std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
            if (!b || !b->screenshot(engine_, file.c_str()))
                engine_.log().warning("screenshot: this run draws no picture (try --offscreen); skipped " + file);
            else engine_.log().info("screenshot written: " + file);
            return true;
        }
        case K::CopyData: {
            // What a player who quit here would leave behind: the save and the settings. A run
            // that names no output folder keeps no copies (rather than fill the current one).
            if (outputDir_.empty() && !std::filesystem::path(c.args[0]).is_absolute()) {
                engine_.log().info("copy-data: no output folder; skipped " + c.args[0]);
                return true;
            }
            const std::filesystem::path from = engine_.platform().dataDir(), to = output(c.args[0]);
            engine_.fileWriter().flush();  // what was saved is on disk, not half-written
            std::error_code ec;
            // Whatever stood at the destination is deleted first, so that files of an earlier run
            // do not mix with this copy. The path named in the script therefore loses its former
            // contents.
            std::filesystem::remove_all(to, ec);
            std::filesystem::create_directories(to, ec);
            // The files the game keeps, without the writer's temporaries or the folder's lock.
            for (std::filesystem::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                // Folders inside the data folder are passed over, as only regular files directly
                // in it are copied.
                if (!it->is_regular_file() || name == ".lock" || name.ends_with(".tmp")) continue;
                std::filesystem::copy_file(it->path(), to / name, std::filesystem::copy_options::overwrite_existing, ec);
            }
            if (ec) fail(c, "cannot copy the data folder " + from.string() + " to " + to.string() + ": " + ec.message());
            else engine_.log().info("data folder copied to " + to.string());
            return true;
        }
        case K::Quit:
            // Passes even if commands follow. pc_ goes to the end so that none of them is taken
            // up.
            status_ = Status::Passed;
            pc_ = commands_.size();
            return true;
        case K::ExpectScene: case K::ExpectLog: case K::Expect: case K::ExpectActive: {
            // Checked at once, before another frame runs, so an expectation that already holds
            // costs no frame.
            if (check(c, nullptr)) return true;
            if (c.within <= 0) {
                std::string seen;
                check(c, &seen);  // the same state again, now told
                fail(c, seen);
                return true;
            }
            waitingExpect_ = true;
            // The limit runs on realtime(), starting when the expectation is first checked and not
            // when the script starts.
            deadline_ = engine_.time().realtime() + c.within;
            return false;
        }
        default: return false;
    }
}

// Carries out commands until one needs a frame to run, so several instant ones can finish in a
// single call. Phase 0 starts a command, phase 1 is the second half of a tap or key, and phase 2
// means that only its frames were left to sit out. A tap goes down before frame 1 and up before
// frame 2; before frame 3 it is complete and the next command starts in the same call.
void ScriptRunner::beforeFrame() {
    using K = ScriptCommand::Kind;
    while (status_ == Status::Running) {
        if (pc_ >= commands_.size()) {
            status_ = Status::Passed;
            return;
        }
        const ScriptCommand& c = commands_[pc_];
        if (waitingExpect_) return;  // the frame runs; afterFrame checks again
        // afterFrame() does the counting down; until it reaches 0 the command is left alone.
        if (framesLeft_ > 0) return;
        if (phase_ == 0) {
            switch (c.kind) {
                case K::Wait: {
                    double dt = engine_.backend() ? engine_.backend()->frameDuration() : 1.0 / 60.0;
                    // Written as a negation so that nan falls back to 1/60 along with zero and
                    // negative durations.
                    if (!(dt > 0)) dt = 1.0 / 60.0;
                    // Rounded up, so the wait is not cut short: 0.51 s at 1/60 is 30.6, hence 31
                    // frames. The 1e-6 keeps a rounding error from turning 30.0000001 into 31. The
                    // cap comes before the cast, because a double too large for int has no defined
                    // conversion.
                    framesLeft_ = int(std::min(std::ceil(c.number / dt - 1e-6), double(INT_MAX)));
                    // Leaves the switch for the completion step below, so a wait of 0 takes no
                    // frame.
                    if (framesLeft_ == 0) break;
                    phase_ = 2;
                    return;
                }
                case K::Frames:
                    framesLeft_ = int(c.number);
                    if (framesLeft_ == 0) break;
                    phase_ = 2;
                    return;
                case K::Tap: case K::TapPx: case K::TapObject: {
                    Vec2 p;
                    // tap-px counts its y from the top, so it is flipped: on a screen 720 high,
                    // 100 becomes 620.
                    if (c.kind == K::Tap) p = viewportToScreen(c.point);
                    else if (c.kind == K::TapPx) p = {c.point.x, engine_.screenSize().y - c.point.y};
                    else {
                        GameObject* o = engine_.findAny(c.args[0]);
                        if (!o) return fail(c, "no object at that path");
                        // An object that exists but has no point on the screen fails the script
                        // instead of tapping somewhere else.
                        if (!engine_.screenPointOf(*o, p)) return fail(c, "the object is not on screen");
                    }
                    // Kept for the release, so that the pointer goes up where it went down even if
                    // the object has moved in between.
                    tapPoint_ = p;
                    queuePointer(InputEvent::Kind::PointerDown, p);
                    phase_ = 1;
                    framesLeft_ = 1;
                    return;
                }
                case K::Press: case K::Move: case K::Release:
                case K::PressObject: case K::MoveObject: case K::ReleaseObject: {
                    bool onObject = c.kind == K::PressObject || c.kind == K::MoveObject || c.kind == K::ReleaseObject;
                    Vec2 p;
                    if (!onObject) {
                        p = viewportToScreen(c.point);
                    } else {
                        // A drag onto or from an object: wherever the object is this frame.
                        GameObject* o = engine_.findAny(c.args[0]);
                        if (!o) return fail(c, "no object at that path");
                        if (!engine_.screenPointOf(*o, p)) return fail(c, "the object is not on screen");
                    }
                    auto kind = c.kind == K::Press || c.kind == K::PressObject ? InputEvent::Kind::PointerDown
                                : c.kind == K::Move || c.kind == K::MoveObject ? InputEvent::Kind::PointerMove
                                                                               : InputEvent::Kind::PointerUp;
                    queuePointer(kind, p);
                    // Each pointer step gets a frame of its own, so the game sees a press, a move
                    // and a release in separate frames rather than all at once.
                    framesLeft_ = 1;
                    phase_ = 2;
                    return;
                }
                case K::Key:
                    // A key goes the same way as a tap: down now, up in phase 1 a frame later.
                    queueKey(InputEvent::Kind::KeyDown, c.key);
                    phase_ = 1;
                    framesLeft_ = 1;
                    return;
                case K::KeyDown: case K::KeyUp:
                    queueKey(c.kind == K::KeyDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, c.key);
                    framesLeft_ = 1;
                    phase_ = 2;
                    return;
                default:
                    // False means that an expectation has begun to wait; pc_ and phase_ stay put
                    // while the frame runs.
                    if (!runInstant(c)) return;
                    break;
            }
        } else if (phase_ == 1) {
            // second frame of a tap or a key: let go
            if (c.kind == K::Key) queueKey(InputEvent::Kind::KeyUp, c.key);
            else queuePointer(InputEvent::Kind::PointerUp, tapPoint_);
            // The release also gets a frame before the command counts as complete.
            phase_ = 2;
            framesLeft_ = 1;
            return;
        }
        // the command is complete
        phase_ = 0;
        // A failed command keeps its position, and quit has already moved pc_ to the end, so
        // neither may advance it here.
        if (status_ == Status::Running) ++pc_;
    }
}

// The other half of the cycle: counts off the frame that just ran, or checks a waiting expectation
// against the state it left. To be called once per frame, after beforeFrame(), since each call
// takes one off framesLeft_.
void ScriptRunner::afterFrame() {
    if (status_ != Status::Running || pc_ >= commands_.size()) return;
    const ScriptCommand& c = commands_[pc_];
    if (framesLeft_ > 0) {
        --framesLeft_;
        return;
    }
    if (!waitingExpect_) return;
    // phase_ is still 0 here, so moving pc_ is enough; the next command starts in the following
    // beforeFrame().
    if (check(c, nullptr)) {
        waitingExpect_ = false;
        ++pc_;
        return;
    }
    // Tested after the check, so a condition met in the very frame that reaches the deadline still
    // passes. The 1e-9 absorbs rounding in the summed time, which could otherwise cost one more
    // frame.
    if (engine_.time().realtime() + 1e-9 >= deadline_) {
        waitingExpect_ = false;
        std::string seen;
        check(c, &seen);  // the same state again, now told
        fail(c, seen + " (waited " + std::to_string(c.within) + " s)");
    }
}

}  // namespace engine
