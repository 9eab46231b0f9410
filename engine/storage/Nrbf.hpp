#pragma once
// A small codec for the .NET Remoting Binary Format (MS-NRBF), enough for one flat class record
// whose members are booleans, singles, strings and arrays of singles or booleans: what a save
// file of the game holds. Anything else in a stream is refused, without crashing and without
// allocating more than the stream's own size suggests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nrbf {

enum class MemberKind { Boolean, Single, String, SingleArray, BooleanArray };

struct Member {
    std::string name;
    MemberKind kind = MemberKind::Boolean;
    bool boolean = false;
    float single = 0;
    std::optional<std::string> string;  // nullopt: a null string
    std::vector<float> singles;
    std::vector<bool> booleans;

    static Member ofBool(std::string name, bool v);
    static Member ofSingle(std::string name, float v);
    static Member ofString(std::string name, std::optional<std::string> v);
    static Member ofSingles(std::string name, std::vector<float> v);
};

struct ClassRecord {
    std::string className;
    std::string libraryName;
    std::vector<Member> members;

    const Member* find(std::string_view name) const;
};

/// Encodes the record as one stream: header, library, class with members and types, the arrays
/// after it, message end. Equal strings are written once and referenced afterwards.
std::string write(const ClassRecord& record);

/// Decodes a stream written by `write` or by another writer of the format (strings by
/// reference, null strings, records in any legal order). False with `error` on anything else.
bool read(std::string_view bytes, ClassRecord& out, std::string& error);

}  // namespace engine::nrbf
