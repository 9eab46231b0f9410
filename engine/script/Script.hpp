#pragma once
// Automation scripts: one command a line, played against a running engine between frames.
//
//   wait SECONDS | frames N
//   tap X Y | press X Y | move X Y | release X Y      viewport 0..1, origin bottom left
//   tap-px X Y                                        screen pixels, origin top left
//   tap-object PATH                                   at the object's screen point
//   key NAME | key-down NAME | key-up NAME
//   call PATH COMPONENT OPERATION [ARG]
//   expect-scene "NAME" [within SECONDS]
//   expect-log "TEXT" [within SECONDS]
//   expect PATH COMPONENT FIELD OP VALUE [within SECONDS]
//   expect-active PATH true|false [within SECONDS]
//   screenshot FILE
//   copy-data DIR                                     the data folder (save, settings) copied
//   include FILE                                      another script's lines, played here
//   quit
//
// `#` starts a comment; strings with blanks go in double quotes. PATH `*` means the first
// active object that carries COMPONENT. An included FILE is found beside the script that
// includes it; screenshot and copy-data write relative paths into the runner's output folder
// (without one, screenshots go to the current folder and copies are not made).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Value.hpp"

namespace engine {

class Engine;
class Component;
class GameObject;
struct FieldInfo;
struct TypeInfo;

struct ScriptCommand {
    enum class Kind {
        Wait, Frames, Tap, Press, Move, Release, TapPx, TapObject, PressObject, MoveObject, ReleaseObject, Key, KeyDown, KeyUp, Call,
        ExpectScene, ExpectLog, Expect, ExpectActive, Screenshot, CopyData, Quit
    };
    Kind kind;
    std::string file;               // the script the line is in (an included one, or the first)
    int line = 0;
    std::string source;             // the line as written, for messages
    std::vector<std::string> args;  // words after the command (quotes removed)
    double number = 0;              // seconds or frame count
    Vec2 point{};
    Key key = Key::Other;
    double within = -1;  // seconds an expectation may take; -1: must hold now
};

/// Splits a line into words: blanks separate, double quotes group, `#` outside quotes ends it.
/// False when a quote is not closed.
bool splitScriptLine(std::string_view line, std::vector<std::string>& words);

/// Reads the text of a script file; false when it cannot.
using ScriptFileReader = std::function<bool(const std::filesystem::path& file, std::string& text)>;

/// Reads a whole script. False with `error` ("FILE:LINE: ...") on the first malformed line.
/// `include` lines are read through `reader`, relative to `file`'s folder; without a reader they
/// are refused.
bool parseScript(std::string_view text, const std::string& file, std::vector<ScriptCommand>& out,
                 std::string& error, const ScriptFileReader& reader = {});

/// Reads a script file and every script it includes, from the disk.
bool loadScript(const std::filesystem::path& file, std::vector<ScriptCommand>& out, std::string& error);

class ScriptRunner {
public:
    enum class Status { Running, Passed, Failed };

    ScriptRunner(Engine& engine, std::vector<ScriptCommand> commands, std::string file);

    /// Where screenshot and copy-data put a relative path (empty: screenshots in the current
    /// folder, no copies).
    void setOutputDir(std::filesystem::path dir) { outputDir_ = std::move(dir); }

    /// Runs the commands that act between frames and queues this frame's input.
    void beforeFrame();
    /// Checks the expectation being waited for, after a frame.
    void afterFrame();
    Status status() const { return status_; }
    /// The failure, "FILE:LINE: COMMAND: what was seen".
    const std::string& message() const { return message_; }
    /// 0 passed (or still running), 1 failed.
    int exitCode() const { return status_ == Status::Failed ? 1 : 0; }

private:
    bool runInstant(const ScriptCommand& c);  // true: the command finished without a frame
    /// Whether the expectation holds; `seen` (when given) tells what was seen instead.
    bool check(const ScriptCommand& c, std::string* seen);
    void fail(const ScriptCommand& c, const std::string& what);
    Vec2 viewportToScreen(Vec2 v) const;
    std::filesystem::path output(const std::string& path) const;
    /// What checking the command in progress needs, kept from its first check to its end.
    struct Checked {
        std::size_t command = SIZE_MAX;
        enum class Reads { Transform, FirstCarrier, Component } reads = Reads::Component;  // expect
        int transformField = 0;
        CompareOp op = CompareOp::Eq;
        Ref<GameObject> object;
        Ref<Component> component;  // on componentOwner
        GameObject* componentOwner = nullptr;
        bool fieldLooked = false;
        const TypeInfo* fieldType = nullptr;
        const FieldInfo* field = nullptr;
        std::size_t wantedKind = SIZE_MAX;  // the variant index the written value was read as
        Value wanted;
        bool logLooked = false;
        std::size_t logSeen = 0;  // lines the log had written at the last look
    };
    Checked& checked(const ScriptCommand& c);
    GameObject* lookedUp(Checked& k, const std::string& path);
    /// The component an expectation reads, kept like the object it is on.
    Component* lookedUpComponent(Checked& k, GameObject& o, const std::string& type);
    /// Whether the log holds a line with `text`, for expect-log.
    bool logHolds(Checked& k, const std::string& text);
    /// The field an expectation reads on that component, kept like the component.
    const FieldInfo* lookedUpField(Checked& k, const Component& component, const std::string& name);
    /// What an expect command reads now; `missing` says what was not there to read it from.
    enum class Missing { Nothing, Object, Carrier, Component };
    Value readExpected(Checked& k, const ScriptCommand& c, Missing& missing);
    /// Compares what an expectation saw with its written value, read once per kind seen.
    bool compareExpected(Checked& k, const ScriptCommand& c, const Value& seen, std::string& error);
    void queuePointer(InputEvent::Kind kind, Vec2 screen);
    void queueKey(InputEvent::Kind kind, Key key);

    Engine& engine_;
    std::vector<ScriptCommand> commands_;
    std::string file_;
    std::filesystem::path outputDir_;
    std::size_t pc_ = 0;
    Status status_ = Status::Running;
    std::string message_;
    // the command in progress
    int framesLeft_ = 0;
    double deadline_ = 0;
    bool waitingExpect_ = false;
    int phase_ = 0;  // for two-frame commands (tap, key)
    Vec2 tapPoint_{};
    Checked checked_;
};

}  // namespace engine
