#pragma once
// Fields that hold a small record of plain members rather than a reference: a conversation's
// speakers and sentences, the lines of an info text. In content the record is a JSON object
// keyed by the member names:
//
//   struct Line {
//       std::string speaker;
//       std::vector<std::string> words;
//       static void describe(engine::RecordBuilder<Line>& record) {
//           record.member("speaker", &Line::speaker).member("words", &Line::words);
//       }
//   };
//   ...  "line": {"speaker": "Vizav", "words": ["Olá"]}
//
/// Contracts:
/// - A member missing from the object keeps the value it had; an unknown key, or a value that is
///   not an object, is refused, naming the file, the object and the key.
/// - Members may be of any type a component field may have (lists and references included).
/// - Scripts read a record as one text, `{speaker: Vizav, words: [Olá]}`.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldCodec.hpp"
#include "engine/core/Value.hpp"

namespace engine {

template <class R>
struct RecordMember {
    std::string name;
    std::function<void(R&, const Json&, LoadContext&)> load;
    std::function<Value(const R&)> read;
};

template <class R>
class RecordBuilder {
public:
    template <class M>
    RecordBuilder& member(std::string name, M R::*m) {
        members_.push_back({std::move(name),
                            [m](R& r, const Json& j, LoadContext& ctx) { FieldCodec<M>::load(j, r.*m, ctx); },
                            [m](const R& r) { return FieldCodec<M>::read(r.*m); }});
        return *this;
    }
    std::vector<RecordMember<R>>& members() { return members_; }

private:
    std::vector<RecordMember<R>> members_;
};

template <class R>
concept RecordType = requires(RecordBuilder<R>& b) { R::describe(b); };

/// Walks the members of a record object: `member(key, value)` loads one and answers false for a
/// key the record does not have. `known` lists the keys for the error message.
void loadRecord(const Json& j, LoadContext& ctx, const std::vector<std::string>& known,
                const std::function<bool(std::string_view key, const Json& value)>& member);
/// `{name: value, ...}` from the members' names and values.
std::string recordToString(const std::vector<std::pair<std::string, Value>>& members);

template <RecordType R>
struct FieldCodec<R, void> {
    static const std::vector<RecordMember<R>>& members() {
        static const std::vector<RecordMember<R>> table = [] {
            RecordBuilder<R> b;
            R::describe(b);
            return std::move(b.members());
        }();
        return table;
    }
    static void load(const Json& j, R& v, LoadContext& c) {
        static const std::vector<std::string> known = [] {
            std::vector<std::string> names;
            for (auto& m : members()) names.push_back(m.name);
            return names;
        }();
        loadRecord(j, c, known, [&](std::string_view key, const Json& value) {
            for (auto& m : members())
                if (m.name == key) {
                    m.load(v, value, c);
                    return true;
                }
            return false;
        });
    }
    static Value read(const R& v) {
        std::vector<std::pair<std::string, Value>> shown;
        for (auto& m : members()) shown.emplace_back(m.name, m.read(v));
        return recordToString(shown);
    }
};

}  // namespace engine
