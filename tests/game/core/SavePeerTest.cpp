// The save stream against the .NET runtime's own BinaryFormatter (tools/nrbf-peer, run with Mono):
// what our writer writes, BinaryFormatter reads member for member and writes back byte for byte;
// what it writes from the same members, we write too; and the shipped vectors are its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include "engine/core/EnumNames.hpp"
#include "engine/storage/Platform.hpp"
#include "game/core/Game.hpp"
#include "game/core/GameData.hpp"
#include "game/core/ScenarioData.hpp"
#include "support/TestSupport.hpp"

using namespace game;
using testing_support::ScratchDir;

namespace {

// Takes the raw bytes, with no skipping of whitespace and no newline translation. A file that
// cannot be opened gives an empty string, so a result the peer never wrote shows up as a failed
// comparison.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the peer process started afterwards
// sees the complete file.
void writeAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Nothing is special to the shell inside single quotes except the quote itself, so each one closes
// the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A status of -1 means that the peer did not run or did not exit normally. Callers assert status 0
// before they use out.
struct PeerRun {
    int status = -1;
    std::string out, err;
};

/// Runs `mono peer.exe ARGS` with `input` on its standard input. Fails the test (and says how to
/// get Mono) when the peer was not built.
PeerRun runPeer(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& input = "") {
    PeerRun run;
    // Returns with status -1 besides the recorded failure, so a caller's ASSERT stops it before it
    // compares empty output.
    if (std::string(GAME_MONO).empty() || !std::filesystem::exists(GAME_NRBF_PEER)) {
        ADD_FAILURE() << "the BinaryFormatter peer is not built: mono or mcs was missing at configure time "
                         "(tools/install-deps installs mono-mcs and mono-runtime; then configure again)";
        return run;
    }
    // Written even when input is empty, so the peer reads an end of file instead of waiting on the
    // terminal.
    writeAll(dir.path() / "peer.in", input);
    std::string cmd = shellQuote(GAME_MONO) + " " + shellQuote(GAME_NRBF_PEER);
    // Each argument is quoted separately, so paths with spaces or quotes reach the peer unchanged.
    for (auto& a : args) cmd += " " + shellQuote(a);
    cmd += " <" + shellQuote((dir.path() / "peer.in").string()) + " >" + shellQuote((dir.path() / "peer.out").string()) +
           " 2>" + shellQuote((dir.path() / "peer.err").string());
    int raw = std::system(cmd.c_str());
    // system() returns a wait status and not the exit code. A shell ended by a signal has no exit
    // code, hence -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readAll(dir.path() / "peer.out");
    run.err = readAll(dir.path() / "peer.err");
    return run;
}

std::string quoted(const std::string& s) {
    std::string q = "\"";
    // Unsigned, because with a signed char the bytes of non-ASCII letters would be negative and be
    // taken for control characters.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') q += '\\', q += char(c);
        else if (c == '\n') q += "\\n";
        else if (c == '\t') q += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            q += buf;
        } else q += char(c);
    }
    return q + "\"";
}

// Nine significant digits, as the peer prints a float ("G9": an upper-case exponent).
std::string number(float f) {
    char buf[32];
    // Nine significant digits are enough to tell any two floats apart, so equal text means equal
    // values: -2.72f prints as -2.72000003, and a negative zero keeps its sign as -0.
    std::snprintf(buf, sizeof buf, "%.9g", double(f));
    std::string s = buf;
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

/// The record in the peer's text form: one `name=value` line a member, in stream order.
std::string members(const GameData& d) {
    // The peer prints booleans in lower case, so the words are spelled out here.
    auto flag = [](const char* name, bool v) { return std::string(name) + "=" + (v ? "true" : "false") + "\n"; };
    std::string t = "respawnPosition=" + number(d.respawnPosition.x) + " " + number(d.respawnPosition.y) + "\n";
    t += "EnumGameScenes=" + quoted(d.EnumGameScenes) + "\n";
    t += flag("foreverRunSystemActivated", d.foreverRunSystemActivated);
    t += flag("clicked", d.clicked);
    t += flag("InitialdialogueWasExecuted", d.InitialdialogueWasExecuted);
    t += flag("InitialPhase02dialogueWasExecuted", d.InitialPhase02dialogueWasExecuted);
    t += flag("minigame1WasCompleted", d.minigame1WasCompleted);
    t += flag("minigame2WasCompleted", d.minigame2WasCompleted);
    t += flag("needToChangeConfinerOnServerRoom", d.needToChangeConfinerOnServerRoom);
    // A null confiner is the bare word null. A confiner whose text is "null" would have quotes, so
    // the two cannot be mixed up.
    t += "Confiner=" + (d.Confiner ? quoted(*d.Confiner) : std::string("null")) + "\n";
    t += "hackLVL=" + quoted(d.hackLVL) + "\n";
    t += "securityLVL=" + quoted(d.securityLVL) + "\n";
    t += flag("scenarioTutorialDoor", d.scenarioTutorialDoor);
    t += flag("scenarioP3_Lab", d.scenarioP3_Lab);
    t += flag("scenarioElevator1", d.scenarioElevator1);
    t += flag("scenarioPuzzleDoor", d.scenarioPuzzleDoor);
    t += flag("scenarioArmoredDoorLevel1", d.scenarioArmoredDoorLevel1);
    t += flag("scenarioArmoredDoorLevel2", d.scenarioArmoredDoorLevel2);
    t += flag("scenarioArmoredDoorLevel3", d.scenarioArmoredDoorLevel3);
    t += flag("scenarioDoorToPhase03", d.scenarioDoorToPhase03);
    return t;
}

// The list has to name each boolean of the record. One left out would keep its old value, and the
// test that expects all flags to be set would no longer cover it.
void setEveryFlag(GameData& d, bool v) {
    for (bool* b : {&d.foreverRunSystemActivated, &d.clicked, &d.InitialdialogueWasExecuted,
                    &d.InitialPhase02dialogueWasExecuted, &d.minigame1WasCompleted, &d.minigame2WasCompleted,
                    &d.needToChangeConfinerOnServerRoom, &d.scenarioTutorialDoor, &d.scenarioP3_Lab, &d.scenarioElevator1,
                    &d.scenarioPuzzleDoor, &d.scenarioArmoredDoorLevel1, &d.scenarioArmoredDoorLevel2,
                    &d.scenarioArmoredDoorLevel3, &d.scenarioDoorToPhase03})
        *b = v;
}

// The library name inside the shipped vectors. Records we write carry GameData::kLibraryName
// instead, so each test puts the matching name in front of the expected members.
const std::string kPeerLibrary = "peer, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// The order matters: an index into this list also picks the levels and confiner of a record, and
// the names appear in the file names of the area vectors.
const char* const kAreas[] = {"Menu",         "Quarto",           "Tutorial",         "CorredorPrincipal", "SalaElevador",
                              "SalaP3",       "CorredorServidor", "CorredorMaquinas", "FaseFinal"};
const char* const kLevels[] = {"Level_0", "Level_1", "Level_2"};

struct Case {
    std::string what;
    GameData data;
};

std::vector<Case> records() {
    std::vector<Case> cases;
    // Each record starts from the same new-game values and changes only what its case is about, so
    // a failure points at that change.
    auto add = [&](std::string what, auto change) {
        GameData d;
        d.respawnPosition = {-2.72f, -0.55f};
        d.Confiner = "";
        change(d);
        cases.push_back({std::move(what), d});
    };
    add("a new game", [](GameData&) {});
    // clicked is set here although it is written as false, which makes this the record that shows
    // the difference.
    add("every flag set, clicked too", [](GameData& d) {
        setEveryFlag(d, true);
        d.EnumGameScenes = "FaseFinal";
        d.hackLVL = d.securityLVL = "Level_2";
        d.Confiner = "Confiner Final";
    });
    // The base record has an empty confiner; this one has none at all, which the stream must keep
    // apart.
    add("a null confiner", [](GameData& d) { d.Confiner.reset(); });
    // The carriage return and the \x01 have no short escape, so they go through the numeric form
    // of quoted().
    add("a confiner with quotes, a backslash, a tab and line breaks", [](GameData& d) {
        d.Confiner = "Sala \"P3\"\\norte\tfim\r\n\x01";
    });
    // The length of a string is stored seven bits to a byte: two bytes reach 16383, so 20000 needs
    // a third.
    add("a confiner of 20000 bytes of non-ASCII text (a three-byte length)", [](GameData& d) {
        std::string s;
        while (s.size() < 20000) s += "Confinador da seção nº 3 — «ação» 日本 \xF0\x9F\x94\x92 ";
        d.Confiner = s;
    });
    // A string that occurs again is written as a reference to the first one, as with the two equal
    // levels of a new game. Here the confiner equals the area, so repeats are also tried between
    // members of different meaning.
    add("a confiner that repeats the area and the levels", [](GameData& d) {
        d.EnumGameScenes = "SalaP3";
        d.Confiner = "SalaP3";
        d.hackLVL = "Level_1";
        d.securityLVL = "Level_1";
    });
    // The sign of zero is lost by a writer that compares or prints carelessly, and the other value
    // is the largest finite float.
    add("extreme and signed-zero floats", [](GameData& d) { d.respawnPosition = {-0.0f, 3.40282347e38f}; });
    // The first is the smallest denormal float, the second the smallest normal one with a minus
    // sign.
    add("the smallest floats", [](GameData& d) { d.respawnPosition = {1.4e-45f, -1.17549435e-38f}; });
    for (int i = 0; i < 9; ++i)
        add(std::string("area ") + kAreas[i], [i](GameData& d) {
            d.EnumGameScenes = kAreas[i];
            // Remainder and quotient by three walk through the nine pairs of levels once each. For
            // i = 5 the area is SalaP3 with hack Level_2 and security Level_1, x is 118.25 - 67.5
            // = 50.75, and the confiner is "Confiner 6".
            d.hackLVL = kLevels[i % 3];
            d.securityLVL = kLevels[i / 3];
            d.respawnPosition = {118.25f - 13.5f * float(i), 0.1f * float(i)};
            d.Confiner = "Confiner " + std::to_string(i + 1);
            d.minigame1WasCompleted = i % 2 == 1;
        });
    return cases;
}

// Checked in both directions, since a reader may accept a stream that it would never write itself:
// the peer reads our bytes and writes them again, then builds the same record from text alone.
TEST(SavePeer, BinaryFormatterReadsOurRecordsAndWritesTheSameBytes) {
    ScratchDir dir;
    const std::string library = std::string("library=") + GameData::kLibraryName + "\n";
    for (const Case& c : records()) {
        SCOPED_TRACE(c.what);
        const std::string ours = c.data.toStream();
        writeAll(dir.path() / "ours.file", ours);

        // BinaryFormatter reads every member as we meant it, and serialising the object it read
        // gives our bytes back.
        PeerRun read = runPeer(dir, {"read", (dir.path() / "ours.file").string(), (dir.path() / "again.file").string()});
        ASSERT_EQ(read.status, 0) << read.err;
        GameData written = c.data;
        // The expected members have to follow this rule as well, or the record with every flag set
        // would differ in one line.
        written.clicked = false;  // never saved as true
        EXPECT_EQ(read.out, library + members(written));
        // Compared inside EXPECT_TRUE, so a mismatch prints the message and not two binary
        // streams.
        EXPECT_TRUE(readAll(dir.path() / "again.file") == ours) << "BinaryFormatter wrote the record back otherwise";

        // Given the same members, BinaryFormatter writes what we write.
        PeerRun write = runPeer(dir, {"write", (dir.path() / "theirs.file").string()}, members(written));
        ASSERT_EQ(write.status, 0) << write.err;
        const std::string theirs = readAll(dir.path() / "theirs.file");
        EXPECT_TRUE(theirs == ours) << "BinaryFormatter writes another stream for the same record";
        std::string error;
        // Closes the circle: the stream made by the peer, read by our own reader, gives the
        // members we began with.
        auto back = GameData::fromStream(theirs, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(members(*back), members(written));
    }
}

TEST(SavePeer, TheShippedVectorsAreBinaryFormattersOwnAndWeReadThemAlike) {
    ScratchDir dir;
    PeerRun made = runPeer(dir, {"vectors", (dir.path() / "vectors").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    std::set<std::string> shipped, remade;
    for (auto& e : std::filesystem::directory_iterator(testing_support::fixture("save")))
        if (e.path().extension() == ".file") shipped.insert(e.path().filename().string());
    // No filter on the extension here, so an unexpected extra output of the peer also makes the
    // sets differ.
    for (auto& e : std::filesystem::directory_iterator(dir.path() / "vectors")) remade.insert(e.path().filename().string());
    // Comparing the names as sets catches a vector missing on either side; the loop below goes
    // through the shipped ones only.
    EXPECT_EQ(shipped, remade);

    for (const std::string& name : shipped) {
        SCOPED_TRACE(name);
        const auto path = testing_support::fixture("save/" + name);
        const std::string bytes = readAll(path);
        EXPECT_TRUE(bytes == readAll(dir.path() / "vectors" / name)) << "the peer no longer makes this vector";
        std::string error;
        auto ours = GameData::fromStream(bytes, error);
        ASSERT_TRUE(ours) << error;
        // Without a third argument, since only the printed members are needed and no copy has to
        // be written back.
        PeerRun read = runPeer(dir, {"read", path.string()});
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, "library=" + kPeerLibrary + "\n" + members(*ours));
    }
}

TEST(SavePeer, TheVectorsLoadIntoTheHub) {
    testing_support::TestEngine t;
    t.loadJson("Menu", {{"objects", {{{"name", "Game"}, {"components", {{{"type", "Game"}}, {{"type", "ScenarioData"}}}}}}}});
    Game* g = Game::find(*t);
    ASSERT_NE(g, nullptr);
    // Applies one vector to a hub put into a known state first, and returns the record so that the
    // caller can compare it with the hub.
    auto load = [&](const std::string& name) {
        std::string bytes, error;
        EXPECT_TRUE(engine::readFile(testing_support::fixture("save/" + name), bytes)) << name;
        auto d = GameData::fromStream(bytes, error);
        EXPECT_TRUE(d) << name << ": " << error;
        g->resetGameClass();
        g->clicked = false;
        // A marker found in none of the expected results: a load that skips the confiner would
        // leave "before" standing.
        g->ConfinerInUse = "before";
        // The test on d comes first, so a record that failed to parse is reported instead of
        // dereferenced.
        EXPECT_TRUE(d && d->setGameData(*g)) << name;
        return d;
    };

    auto flags = load("all-flags.file");
    ASSERT_TRUE(flags);
    GameData expected = *flags;
    // The copy has each flag forced to true. If it still prints the same as the record, the flags
    // were already set in the vector, with no need to check them one by one.
    setEveryFlag(expected, true);
    EXPECT_EQ(members(*flags), members(expected));
    // Turns the hub back into a record and compares the text, so a flag lost on the way in or on
    // the way out shows up as a differing line.
    EXPECT_EQ(members(GameData(*g)), [&] {
        GameData fromHub = expected;
        fromHub.clicked = false;  // read, but never applied to the hub
        return members(fromHub);
    }());
    EXPECT_FALSE(g->clicked);

    auto none = load("null-confiner.file");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->Confiner.has_value());
    // The hub has no notion of a null confiner: it becomes an empty string, and the marker is
    // gone.
    EXPECT_EQ(g->ConfinerInUse, "");
    EXPECT_EQ(g->gameScenes, Game::GameScenes::Tutorial);

    auto longName = load("long-confiner.file");
    ASSERT_TRUE(longName && longName->Confiner);
    EXPECT_GT(longName->Confiner->size(), 127u);  // its length takes two bytes in the stream
    EXPECT_EQ(g->ConfinerInUse, *longName->Confiner);
    EXPECT_NE(g->ConfinerInUse.find("seção de manutenção"), std::string::npos);
    EXPECT_NE(g->ConfinerInUse.find("\xF0\x9F\x94\x92"), std::string::npos);  // outside the basic plane

    std::set<std::pair<HackLevel, SecurityLevel>> levels;
    for (int i = 0; i < 9; ++i) {
        auto d = load(std::string("area-") + kAreas[i] + ".file");
        ASSERT_TRUE(d);
        EXPECT_EQ(engine::enumName(g->gameScenes), kAreas[i]);
        EXPECT_EQ(g->ConfinerInUse, "Confiner " + std::to_string(i + 1));
        // Collected as pairs, so two vectors with the same combination would leave the set below
        // nine.
        levels.insert({g->hackLVL, g->securityLVL});
    }
    EXPECT_EQ(levels.size(), 9u);  // every pair of hack and security levels
}

}  // namespace
