/*
 * Turns one flat class record into a byte stream and back. `write` appends through Writer, and
 * `read` pulls values through Reader, which checks the remaining length before each step and keeps
 * the first error with its byte position. Array members hold only an object id inside the class
 * record, and the array bodies follow as records of their own, so both directions keep a table
 * that ties ids to members. References to strings are collected while reading and resolved once
 * the whole message has been seen. Because of that order, a decoded record is complete only when
 * `read` returns true.
 */
#include "engine/storage/Nrbf.hpp"

#include <cstdint>
#include <cstring>
#include <map>

namespace engine::nrbf {

namespace {

// The first byte of each record, and of each string or array member value inside the class record.
// Writer and reader share these numbers with existing streams, so they cannot be renumbered.
enum Record : std::uint8_t {
    kHeader = 0x00,
    kClassWithMembersAndTypes = 0x05,
    kBinaryObjectString = 0x06,
    kMemberReference = 0x09,
    kObjectNull = 0x0A,
    kMessageEnd = 0x0B,
    kBinaryLibrary = 0x0C,
    kArraySinglePrimitive = 0x0F,
};
// A member's kind byte. kPrimitive and kPrimitiveArray are followed later by a PrimitiveType byte,
// while kString has no such byte.
enum BinaryType : std::uint8_t { kPrimitive = 0, kString = 1, kPrimitiveArray = 7 };
enum PrimitiveType : std::uint8_t { kBoolean = 1, kSingle = 11 };

// --- writing ---

struct Writer {
    std::string out;
    void byte(std::uint8_t b) { out.push_back(char(b)); }
    // Writes the low byte first whatever the host's byte order, so 1 becomes 01 00 00 00. Shifting
    // the unsigned copy keeps negative values well defined: -1 becomes FF FF FF FF.
    void int32(std::int32_t v) {
        std::uint32_t u = std::uint32_t(v);
        for (int i = 0; i < 4; ++i) byte(std::uint8_t(u >> (8 * i)));
    }
    // Copies the bit pattern instead of converting the value, so negative zero survives. 1.0f has
    // the bits 3F800000 and goes out as 00 00 80 3F.
    void single(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        int32(std::int32_t(u));
    }
    // The length goes first in groups of seven bits, lowest group first, with the top bit set
    // while more groups follow. A length of 300 gives AC 02: 300 & 0x7F is 2C, the top bit makes
    // it AC, and 2 is left. The length counts bytes, not characters.
    void string(std::string_view s) {
        std::uint32_t n = std::uint32_t(s.size());
        // The test comes last so that an empty string still writes its single zero length byte.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            byte(b);
        } while (n);
        out.append(s);
    }
};

bool isArray(MemberKind k) { return k == MemberKind::SingleArray || k == MemberKind::BooleanArray; }

// --- reading ---

struct Reader {
    std::string_view in;
    std::size_t at = 0;
    std::string error;

    // Keeps only the first message, because callers often fail again with a broader one. On empty
    // input `byte` records that the stream ends early, and the later "no serialization header" is
    // dropped. It returns false so that it can stand directly in a return statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why + " at byte " + std::to_string(at);
        return false;
    }
    // `at` must never pass the end of `in`, or this subtraction would wrap to a huge number. Each
    // method that advances `at` therefore compares with `left()` first.
    std::size_t left() const { return in.size() - at; }
    bool byte(std::uint8_t& b) {
        b = 0;
        if (left() < 1) return fail("the stream ends early");
        b = std::uint8_t(in[at++]);
        return true;
    }
    // Checks for all four bytes before taking any, so a short read does not move `at`.
    bool int32(std::int32_t& v) {
        v = 0;
        if (left() < 4) return fail("the stream ends early");
        std::uint32_t u = 0;
        // The inner cast to uint8_t stops a char above 7F from being sign-extended and filling the
        // higher bytes with ones.
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(std::uint8_t(in[at + i])) << (8 * i);
        at += 4;
        v = std::int32_t(u);
        return true;
    }
    bool single(float& f) {
        std::int32_t v;
        if (!int32(v)) return false;
        std::uint32_t u = std::uint32_t(v);
        std::memcpy(&f, &u, 4);
        return true;
    }
    // Accepts only 0 and 1. On failure `b` keeps whatever value it had.
    bool boolean(bool& b) {
        std::uint8_t v = 0;
        if (!byte(v)) return false;
        if (v > 1) return fail("a boolean that is neither 0 nor 1");
        b = v == 1;
        return true;
    }
    bool string(std::string& s) {
        std::uint32_t n = 0;
        for (int i = 0;; ++i) {
            // Five groups of seven bits are enough for a 32-bit length. Stopping here also keeps
            // the shift below at 28 or less, since shifting a 32-bit value by 35 would be
            // undefined.
            if (i == 5) return fail("a string length longer than five bytes");
            std::uint8_t b;
            if (!byte(b)) return false;
            n |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Must come before the assignment: the length is taken from the input, and this check
        // limits the allocation to bytes that are really there.
        if (n > left()) return fail("a string longer than the stream");
        s.assign(in.substr(at, n));
        at += n;
        return true;
    }
    bool id(std::int32_t& v) {
        if (!int32(v)) return false;
        if (v <= 0) return fail("an object id that is not positive");
        return true;
    }
};

// A string member waiting for its text. It holds the member's index and the id of the string
// object, and is resolved after the record loop because that object may come later than the class.
struct PendingRef {
    std::size_t member;
    std::int32_t id;
};

}  // namespace

// Like the other factories, fills only the value field that matches `kind`. The rest keep their
// defaults, and `write` looks only at the field that `kind` selects.
Member Member::ofBool(std::string name, bool v) {
    Member m;
    m.name = std::move(name);
    m.kind = MemberKind::Boolean;
    m.boolean = v;
    return m;
}
Member Member::ofSingle(std::string name, float v) {
    Member m;
    m.name = std::move(name);
    m.kind = MemberKind::Single;
    m.single = v;
    return m;
}
// nullopt and an empty string stay different in the stream: the first becomes a null record, the
// second a string object of length zero.
Member Member::ofString(std::string name, std::optional<std::string> v) {
    Member m;
    m.name = std::move(name);
    m.kind = MemberKind::String;
    m.string = std::move(v);
    return m;
}
Member Member::ofSingles(std::string name, std::vector<float> v) {
    Member m;
    m.name = std::move(name);
    m.kind = MemberKind::SingleArray;
    m.singles = std::move(v);
    return m;
}

// A linear search in which the first of several equal names wins; neither `write` nor `read`
// refuses duplicates. The pointer leads into `members` and becomes invalid when that vector
// reallocates or the record goes.
const Member* ClassRecord::find(std::string_view name) const {
    for (auto& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

std::string write(const ClassRecord& r) {
    Writer w;
    // The class and the library take ids 1 and 2, which is why numbering of strings and arrays
    // starts at 3.
    constexpr std::int32_t kRootId = 1, kLibraryId = 2;
    w.byte(kHeader);
    w.int32(kRootId);
    // The header id, which `read` takes in and ignores. The next two values are the version, 1 and
    // 0, the only pair that `read` accepts.
    w.int32(-1);
    w.int32(1);
    w.int32(0);
    w.byte(kBinaryLibrary);
    w.int32(kLibraryId);
    w.string(r.libraryName);

    w.byte(kClassWithMembersAndTypes);
    w.int32(kRootId);
    w.string(r.className);
    w.int32(std::int32_t(r.members.size()));
    // The format groups names, kinds, primitive types and values, so the members are walked once
    // for each group. All the walks must use the same order, as only the position ties a value to
    // its name.
    for (auto& m : r.members) w.string(m.name);
    for (auto& m : r.members)
        w.byte(m.kind == MemberKind::String ? kString : isArray(m.kind) ? kPrimitiveArray : kPrimitive);
    // Members of kinds String, Single and BooleanArray write kind bytes 1, 0, 7 above and then
    // only two bytes here, 11 and 1. `read` skips strings in the same way; otherwise everything
    // after would be misaligned.
    for (auto& m : r.members) {
        if (m.kind == MemberKind::String) continue;
        w.byte(m.kind == MemberKind::Single || m.kind == MemberKind::SingleArray ? kSingle : kBoolean);
    }
    w.int32(kLibraryId);

    // Ids are handed out in member order, as objects are met; arrays follow the class record.
    std::int32_t next = 3;
    // Text already written, with its id. Three string members "a", "b", "a" and no arrays give
    // objects 3 and 4, then a reference to 3.
    std::map<std::string, std::int32_t> strings;
    std::vector<std::pair<std::int32_t, const Member*>> arrays;
    for (auto& m : r.members) {
        switch (m.kind) {
            case MemberKind::Boolean: w.byte(m.boolean ? 1 : 0); break;
            case MemberKind::Single: w.single(m.single); break;
            case MemberKind::String:
                if (!m.string) {
                    w.byte(kObjectNull);
                } else if (auto it = strings.find(*m.string); it != strings.end()) {
                    w.byte(kMemberReference);
                    w.int32(it->second);
                } else {
                    std::int32_t id = next++;
                    strings.emplace(*m.string, id);
                    w.byte(kBinaryObjectString);
                    w.int32(id);
                    w.string(*m.string);
                }
                break;
            case MemberKind::SingleArray:
            case MemberKind::BooleanArray: {
                // Reserves the id now and writes the body after the class record. Each array
                // member gets an id of its own even when the contents are equal, because `read`
                // refuses two members that share an array.
                std::int32_t id = next++;
                arrays.emplace_back(id, &m);
                w.byte(kMemberReference);
                w.int32(id);
                break;
            }
        }
    }
    // The stored pointers remain valid because `r` is not changed during the call. An empty array
    // still gets a record with length zero, since `read` treats a reference without a body as an
    // error.
    for (auto& [id, m] : arrays) {
        w.byte(kArraySinglePrimitive);
        w.int32(id);
        if (m->kind == MemberKind::SingleArray) {
            w.int32(std::int32_t(m->singles.size()));
            w.byte(kSingle);
            for (float f : m->singles) w.single(f);
        } else {
            w.int32(std::int32_t(m->booleans.size()));
            w.byte(kBoolean);
            for (bool b : m->booleans) w.byte(b ? 1 : 0);
        }
    }
    w.byte(kMessageEnd);
    // `out` is a member of a local object, so a plain return would copy it; the explicit move
    // avoids that.
    return std::move(w.out);
}

bool read(std::string_view bytes, ClassRecord& out, std::string& error) {
    Reader rd{bytes, 0, {}};
    // Drops the caller's old contents at once. A later failure can leave the record partly filled,
    // so `out` counts only after a true result.
    out = ClassRecord{};
    // The common way out: hands the reader's first error to the caller on failure and leaves
    // `error` untouched on success.
    auto done = [&](bool ok) {
        if (!ok) error = rd.error.empty() ? "not a save stream" : rd.error;
        return ok;
    };

    std::uint8_t tag = 0;
    std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!rd.byte(tag) || tag != kHeader) return done(rd.fail("no serialization header"));
    if (!rd.int32(rootId) || !rd.int32(headerId) || !rd.int32(major) || !rd.int32(minor)) return done(false);
    if (major != 1 || minor != 0) return done(rd.fail("an unknown format version"));

    std::map<std::int32_t, std::string> strings;         // string objects by id
    std::map<std::int32_t, std::size_t> arrayTargets;    // array id -> member index
    std::vector<PendingRef> stringRefs;                  // string members given by reference
    std::map<std::int32_t, bool> ids;                    // every object id seen, to refuse repeats
    std::map<std::int32_t, bool> libraries;
    bool haveClass = false, ended = false;

    auto newId = [&](std::int32_t id) {
        if (ids.count(id)) return rd.fail("an object id used twice");
        ids[id] = true;
        return true;
    };

    // Only a message end record stops the loop; running out of bytes first is a failure. A library
    // must come before the class that names it, and an array after the class that refers to it,
    // while string objects may stand on either side.
    while (!ended) {
        if (!rd.byte(tag)) return done(false);
        switch (tag) {
            case kBinaryLibrary: {
                std::int32_t id;
                std::string name;
                if (!rd.id(id) || !rd.string(name)) return done(false);
                if (libraries.count(id)) return done(rd.fail("a library id used twice"));
                libraries[id] = true;
                if (out.libraryName.empty()) out.libraryName = name;
                break;
            }
            case kClassWithMembersAndTypes: {
                if (haveClass) return done(rd.fail("more than one class record"));
                haveClass = true;
                std::int32_t id, count, library;
                if (!rd.id(id) || !newId(id)) return done(false);
                // The header announced which object is the root, and the only class record
                // accepted must be that one.
                if (id != rootId) return done(rd.fail("the class record is not the root object"));
                if (!rd.string(out.className) || !rd.int32(count)) return done(false);
                // Every member needs at least a name length, a kind and a value byte.
                if (count < 0 || std::size_t(count) * 3 > rd.left()) return done(rd.fail("a bad member count"));
                // The check above bounds this allocation: with 30 bytes left, 10 members pass and
                // 11 are refused.
                out.members.resize(std::size_t(count));
                for (auto& m : out.members)
                    if (!rd.string(m.name)) return done(false);
                std::vector<std::uint8_t> kinds(out.members.size());
                for (auto& k : kinds) {
                    if (!rd.byte(k)) return done(false);
                    if (k != kPrimitive && k != kString && k != kPrimitiveArray)
                        return done(rd.fail("a member kind other than primitive, string or primitive array"));
                }
                // The primitive type bytes start only after all the kind bytes, so this needs a
                // second walk. A kind and its type together select one of the four non-string
                // member kinds.
                for (std::size_t i = 0; i < kinds.size(); ++i) {
                    if (kinds[i] == kString) {
                        out.members[i].kind = MemberKind::String;
                        continue;
                    }
                    std::uint8_t prim;
                    if (!rd.byte(prim)) return done(false);
                    if (prim != kBoolean && prim != kSingle) return done(rd.fail("a primitive other than Boolean or Single"));
                    bool isSingle = prim == kSingle;
                    out.members[i].kind = kinds[i] == kPrimitive ? (isSingle ? MemberKind::Single : MemberKind::Boolean)
                                                                 : (isSingle ? MemberKind::SingleArray : MemberKind::BooleanArray);
                }
                if (!rd.int32(library)) return done(false);
                if (!libraries.count(library)) return done(rd.fail("the class names an unknown library"));
                for (std::size_t i = 0; i < out.members.size(); ++i) {
                    Member& m = out.members[i];
                    switch (m.kind) {
                        case MemberKind::Boolean:
                            if (!rd.boolean(m.boolean)) return done(false);
                            break;
                        case MemberKind::Single:
                            if (!rd.single(m.single)) return done(false);
                            break;
                        case MemberKind::String: {
                            std::uint8_t t;
                            if (!rd.byte(t)) return done(false);
                            if (t == kObjectNull) {
                                m.string.reset();
                            } else if (t == kBinaryObjectString) {
                                std::int32_t sid;
                                std::string s;
                                if (!rd.id(sid) || !newId(sid) || !rd.string(s)) return done(false);
                                // Stores a copy before the text is moved into the member, because
                                // later references look it up here.
                                strings[sid] = s;
                                m.string = std::move(s);
                            } else if (t == kMemberReference) {
                                std::int32_t ref;
                                if (!rd.id(ref)) return done(false);
                                // The id may belong to a string not read yet, so it is not looked
                                // up here.
                                stringRefs.push_back({i, ref});
                            } else {
                                return done(rd.fail("a string member that is not a string, a reference or null"));
                            }
                            break;
                        }
                        case MemberKind::SingleArray:
                        case MemberKind::BooleanArray: {
                            std::uint8_t t;
                            std::int32_t ref;
                            if (!rd.byte(t)) return done(false);
                            if (t != kMemberReference) return done(rd.fail("an array member that is not a reference"));
                            if (!rd.id(ref)) return done(false);
                            // An array body fills exactly one member and then its entry is erased,
                            // so a second member with the same id would stay empty.
                            if (arrayTargets.count(ref)) return done(rd.fail("two members share one array"));
                            arrayTargets[ref] = i;
                            break;
                        }
                    }
                }
                break;
            }
            // A string object outside the class record belongs to no member by itself; it reaches
            // one only through a reference.
            case kBinaryObjectString: {
                std::int32_t sid;
                std::string s;
                if (!rd.id(sid) || !newId(sid) || !rd.string(s)) return done(false);
                strings[sid] = std::move(s);
                break;
            }
            case kArraySinglePrimitive: {
                std::int32_t aid, length;
                std::uint8_t prim;
                if (!rd.id(aid) || !newId(aid) || !rd.int32(length) || !rd.byte(prim)) return done(false);
                if (prim != kBoolean && prim != kSingle) return done(rd.fail("an array of a primitive other than Boolean or Single"));
                std::size_t size = prim == kSingle ? 4 : 1;
                // Tests for a negative length before the cast, which would turn it into a huge
                // number. Five singles need 20 bytes, so with 19 left the array is refused before
                // anything is stored.
                if (length < 0 || std::size_t(length) * size > rd.left()) return done(rd.fail("a bad array length"));
                auto it = arrayTargets.find(aid);
                if (it == arrayTargets.end()) return done(rd.fail("an array no member refers to"));
                Member& m = out.members[it->second];
                // Both sides can only be Single or Boolean by now, so comparing whether each is
                // Single is enough.
                if ((prim == kSingle) != (m.kind == MemberKind::SingleArray))
                    return done(rd.fail("an array of another type than its member declares"));
                for (std::int32_t k = 0; k < length; ++k) {
                    if (prim == kSingle) {
                        float f;
                        if (!rd.single(f)) return done(false);
                        m.singles.push_back(f);
                    } else {
                        bool b;
                        if (!rd.boolean(b)) return done(false);
                        m.booleans.push_back(b);
                    }
                }
                // What is left in the map at the end of the message is exactly the members whose
                // array never came. A repeated body is stopped earlier by `newId`.
                arrayTargets.erase(it);
                break;
            }
            case kMessageEnd: ended = true; break;
            default: return done(rd.fail("an unsupported record type " + std::to_string(int(tag))));
        }
    }
    if (!haveClass) return done(rd.fail("no class record"));
    if (!arrayTargets.empty()) return done(rd.fail("an array member whose array is missing"));
    // Runs after the loop, when all string objects are known. Several members may name the same
    // id, and each gets its own copy of the text.
    for (auto& ref : stringRefs) {
        auto it = strings.find(ref.id);
        if (it == strings.end()) return done(rd.fail("a reference to a string that is not in the stream"));
        out.members[ref.member].string = it->second;
    }
    if (rd.left() != 0) return done(rd.fail("bytes after the end of the message"));
    return done(true);
}

}  // namespace engine::nrbf
