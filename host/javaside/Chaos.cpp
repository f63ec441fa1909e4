/*
 * Draws from a seeded generator what happens to each answer: left as is, delayed, repeated,
 * reordered, dropped or replaced by a hostile value. decide makes the Plan, and carrying it out is
 * up to the caller, who reports back through delivered and dropped to the observer. For a hostile
 * value, pickHostile lists the places in a copy of the answer with collect, chooses one by a
 * random rule and changes it through at. The random draws share rng_, so adding, removing or
 * moving one changes what a given seed produces afterwards.
 */
#include "Chaos.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace javaside {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Counts None as well. decide casts 1 to 5 straight to Kind and counts_ is indexed by the same
// number, so None has to be 0 and the other kinds follow it without a gap.
constexpr size_t kKinds = 6;
constexpr int kNestDepth = 48;
constexpr size_t kHugeText = 100000;
constexpr size_t kHugeList = 2000;

// One place in a value: map keys and vector indexes from the root.
struct Step {
    std::string key;
    size_t index = 0;
    bool isKey = true;
};
using Path = std::vector<Step>;

// Holds a path and not a pointer, since collect reads a const value and the change comes later,
// through at.
struct Place {
    Path path;
    std::string key;  // the last map key on the way ("" for the root)
    Value::Type type;
};

// Lists a value before its members, so the root is the first place, which anyPlace relies on. List
// elements take over the key of their list: {"ids": [5, 6]} gives the keys "", "ids", "ids",
// "ids", so rules that go by key reach into lists too.
void collect(const Value& v, Path& path, const std::string& key, std::vector<Place>& out) {
    out.push_back(Place{path, key, v.getType()});
    // Stops the descent but not the callers' loops, so the remaining siblings are still added and
    // the total may pass 4000.
    if (out.size() > 4000)
        return;
    if (v.getType() == Value::Type::MAP) {
        for (const auto& [k, member] : v.asValueMap()) {
            path.push_back(Step{k, 0, true});
            collect(member, path, k, out);
            path.pop_back();
        }
    } else if (v.getType() == Value::Type::VECTOR) {
        const ValueVector& list = v.asValueVector();
        // Only the first 64 elements of a list can be chosen.
        for (size_t i = 0; i < list.size() && i < 64; ++i) {
            path.push_back(Step{"", i, false});
            collect(list[i], path, key, out);
            path.pop_back();
        }
    }
}

// An empty path gives the root, and null means the path does not fit the value. Paths that collect
// took from the same, still unchanged value do resolve, which is why some rules use the result
// without a check.
Value* at(Value& root, const Path& path) {
    Value* v = &root;
    for (const Step& s : path) {
        if (s.isKey) {
            if (v->getType() != Value::Type::MAP)
                return nullptr;
            auto it = v->asValueMap().find(s.key);
            if (it == v->asValueMap().end())
                return nullptr;
            v = &it->second;
        } else {
            if (v->getType() != Value::Type::VECTOR || s.index >= v->asValueVector().size())
                return nullptr;
            v = &v->asValueVector()[s.index];
        }
    }
    return v;
}

bool isNumber(Value::Type t) {
    return t == Value::Type::INTEGER || t == Value::Type::DOUBLE || t == Value::Type::FLOAT ||
           t == Value::Type::BYTE;
}

bool looksLikeId(const std::string& key) {
    if (key.size() < 2)
        return false;
    const std::string tail = key.substr(key.size() - 2);
    return tail == "ID" || tail == "Id" || tail == "id" || key == "UserID" || key == "objectId";
}

// Case matters: "timestamp", "endTime" and "createdAt" match.
bool looksLikeTime(const std::string& key) {
    return key.find("time") != std::string::npos || key.find("Time") != std::string::npos ||
           key.find("At") != std::string::npos;
}

bool looksLikeMonth(const Value& v) {
    if (v.getType() != Value::Type::STRING)
        return false;
    const std::string s = v.asString();
    // Accepts the shape "2024-03". The two characters after the dash are not checked; otherMonth
    // reads them with atoi, which gives 0 for text that is no number.
    return s.size() == 7 && s[4] == '-' && std::all_of(s.begin(), s.begin() + 4, ::isdigit);
}

// Carries the year in both directions: "2024-12" shifted by 1 goes to month 13 and so to
// "2025-01", and "2024-01" shifted by -1 goes to month 0 and so to "2023-12".
std::string otherMonth(const std::string& ym, int shift) {
    int year = std::atoi(ym.substr(0, 4).c_str());
    int month = std::atoi(ym.substr(5, 2).c_str()) + shift;
    while (month > 12) {
        month -= 12;
        ++year;
    }
    while (month < 1) {
        month += 12;
        --year;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", year, month);
    return text;
}

// Builds from the inside out around the number 1: depth 2 with maps gives {"a": {"a": 1}}.
Value nested(int depth, bool maps) {
    Value v(1);
    for (int i = 0; i < depth; ++i)
        v = maps ? Value(ValueMap{{"a", v}}) : Value(ValueVector{v});
    return v;
}

}  // namespace

// rng_ takes its seed from options_, not from the moved-from parameter, so options_ has to be
// declared before rng_.
Chaos::Chaos(Options options) : options_(std::move(options)), rng_(options_.seed), counts_(kKinds, 0) {}

double Chaos::uniform() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
}

// Gives 0 to n - 1. For n of 0 it returns 0 without drawing, so callers have to rule out an empty
// list before they index with it.
size_t Chaos::pick(size_t n) {
    return n == 0 ? 0 : static_cast<size_t>(rng_() % n);
}

bool Chaos::spared(const std::string& name) const {
    return std::find(options_.spared.begin(), options_.spared.end(), name) != options_.spared.end();
}

uint64_t Chaos::disturbed() const {
    uint64_t n = 0;
    // Starts at 1 to leave out None.
    for (size_t k = 1; k < counts_.size(); ++k)
        n += counts_[k];
    return n;
}

const char* Chaos::kindName(Kind kind) {
    switch (kind) {
        case Kind::None:
            return "as is";
        case Kind::Delay:
            return "delayed";
        case Kind::Repeat:
            return "repeated";
        case Kind::Reorder:
            return "reordered";
        case Kind::Drop:
            return "dropped";
        case Kind::Hostile:
            return "hostile";
    }
    return "?";
}

Chaos::Plan Chaos::decide(const std::string& name, const Value& value) {
    Plan plan;
    // Both draws happen for every answer, so one spared name does not shift the others' fates.
    const double roll = uniform();
    const size_t kind = pick(kKinds - 1) + 1;
    // With a share of 0.1, rolls below 0.1 disturb the answer; a share of 0 disturbs none.
    if (spared(name) || roll >= options_.share)
        return plan;
    plan.kind = static_cast<Kind>(kind);
    switch (plan.kind) {
        case Kind::Delay:
        case Kind::Repeat:
            // Runs from 0.2 seconds up to the maximum: with a maximum of 2.2 and a draw of 0.5 it
            // is 0.2 + 0.5 * 2.0 = 1.2, shown as "1200 ms". The maximum should be at least 0.2, or
            // the delay falls below that floor.
            plan.delaySeconds = 0.2 + uniform() * (options_.maxDelaySeconds - 0.2);
            plan.detail = std::to_string(static_cast<int>(plan.delaySeconds * 1000)) + " ms";
            break;
        case Kind::Hostile:
            plan.value = hostile(value, plan.detail);
            break;
        // Reorder and Drop need nothing beyond the kind itself.
        default:
            break;
    }
    ++counts_[kind];
    return plan;
}

void Chaos::delivered(const std::string& name, const Value& value) {
    // The event says None whatever decide had planned for this answer.
    if (observer_)
        observer_(Event{Kind::None, name, value, ""});
}

void Chaos::dropped(const std::string& name, const Value& value) {
    if (observer_)
        observer_(Event{Kind::Drop, name, value, ""});
}

Value Chaos::hostile(const Value& value, std::string& detail) {
    Value out = pickHostile(value, detail);
    // Also catches a rule that emptied something already empty.
    if (out != value)
        return out;
    // The rule changed nothing (an id that was the other player's already): the whole answer goes.
    detail = "wrong type of the whole answer";
    return Value(ValueVector{Value("hostile")});
}

// Each rule changes one place in the copy, describes it in `detail` and returns. A rule that finds
// nothing to work on breaks out of the switch to the fallback at the end.
Value Chaos::pickHostile(const Value& value, std::string& detail) {
    Value out = value;
    std::vector<Place> places;
    Path path;
    collect(out, path, "", places);
    // The root is the first place; members are preferred when there are any.
    auto anyPlace = [&]() -> const Place& {
        // With four places this is 1 + pick(3), so 1 to 3; a plain number or an empty map as the
        // whole answer leaves only place 0.
        return places[places.size() > 1 ? 1 + pick(places.size() - 1) : 0];
    };
    auto placesWhere = [&](auto pred) {
        std::vector<const Place*> found;
        for (const Place& p : places) {
            if (pred(p))
                found.push_back(&p);
        }
        return found;
    };
    const size_t rule = pick(8);
    switch (rule) {
        case 0: {  // wrong type
            const Place& p = anyPlace();
            Value* v = at(out, p.path);
            if (v == nullptr)
                break;
            static const Value kOthers[] = {Value("YES"),         Value(7),          Value(2.5), Value(true),
                                            Value(ValueVector{}), Value(ValueMap{}), Value()};
            Value replacement;
            // Draws again until the type differs. The candidates are of different types, so the
            // loop can always find one.
            do {
                replacement = kOthers[pick(std::size(kOthers))];
            } while (replacement.getType() == v->getType());
            detail = "wrong type at \"" + p.key + "\"";
            *v = replacement;
            return out;
        }
        case 1:
        case 2: {  // negative, huge
            const bool negative = rule == 1;
            auto numbers = placesWhere([](const Place& p) { return isNumber(p.type); });
            if (numbers.empty()) {
                // Without a number, "negative" has nothing to change, while "huge" can still blow
                // up a string or a list.
                if (negative)
                    break;
                auto lists = placesWhere([](const Place& p) {
                    return p.type == Value::Type::VECTOR || p.type == Value::Type::STRING;
                });
                if (lists.empty())
                    break;
                const Place& p = *lists[pick(lists.size())];
                Value* v = at(out, p.path);
                // A string becomes 100000 nines and a list 2000 copies of its first element. An
                // empty list has nothing to repeat and stays as it is; hostile then notices that
                // nothing changed.
                if (p.type == Value::Type::STRING) {
                    *v = Value(std::string(kHugeText, '9'));
                } else if (!v->asValueVector().empty()) {
                    // Copied first, because assign must not be given a reference to an element of
                    // the list it overwrites.
                    const Value first = v->asValueVector().front();
                    v->asValueVector().assign(kHugeList, first);
                }
                detail = "huge at \"" + p.key + "\"";
                return out;
            }
            const Place& p = *numbers[pick(numbers.size())];
            Value* v = at(out, p.path);
            // -2147483647 - 1 keeps the type int; 2147483648 does not fit a 32-bit int, so its
            // negation would have a wider type.
            static const Value kNegative[] = {Value(-1), Value(-2147483647 - 1), Value(-1e18)};
            static const Value kHuge[] = {Value(2147483647), Value(4294967295.0), Value(1e300), Value(65536)};
            *v = negative ? kNegative[pick(std::size(kNegative))] : kHuge[pick(std::size(kHuge))];
            detail = std::string(negative ? "negative" : "huge") + " at \"" + p.key + "\"";
            return out;
        }
        case 3: {  // empty
            // One slot more than there are places: with five places a draw of 5 empties the whole
            // answer. The root is also among the places here, unlike in anyPlace.
            const size_t which = pick(places.size() + 1);
            if (which == places.size()) {
                detail = "empty answer";
                return pick(2) == 0 ? Value() : Value(ValueMap{});
            }
            Value* v = at(out, places[which].path);
            static const Value kEmpty[] = {Value(""), Value(ValueMap{}), Value(ValueVector{}), Value()};
            *v = kEmpty[pick(std::size(kEmpty))];
            detail = "emptied \"" + places[which].key + "\"";
            return out;
        }
        case 4: {  // deeply nested
            const Place& p = anyPlace();
            Value* v = at(out, p.path);
            if (v == nullptr)
                break;
            *v = nested(kNestDepth, pick(2) == 0);
            detail = "deeply nested at \"" + p.key + "\"";
            return out;
        }
        case 5: {  // missing members
            auto maps = placesWhere([](const Place& p) { return p.type == Value::Type::MAP; });
            // Empty maps are left out, since erasing from one would mean erasing end().
            std::vector<const Place*> withMembers;
            for (const Place* p : maps) {
                if (!at(out, p->path)->asValueMap().empty())
                    withMembers.push_back(p);
            }
            if (withMembers.empty())
                break;
            Value* v = at(out, withMembers[pick(withMembers.size())]->path);
            ValueMap& m = v->asValueMap();
            auto it = m.begin();
            std::advance(it, static_cast<long>(pick(m.size())));
            // Read before the erase, which invalidates the iterator.
            detail = "missing \"" + it->first + "\"";
            m.erase(it);
            return out;
        }
        case 6: {  // another month
            // Strings qualify by their shape under any key, numbers only by a key that looks like
            // a time.
            auto months = placesWhere([&](const Place& p) {
                return looksLikeMonth(*at(out, p.path)) || (isNumber(p.type) && looksLikeTime(p.key));
            });
            if (months.empty())
                break;
            const Place& p = *months[pick(months.size())];
            Value* v = at(out, p.path);
            // One month back or 1 to 12 forward. Numbers move by 31 days of 86400 a month, so a
            // shift of 2 adds 5356800, and they end up as doubles.
            const int shift = pick(2) == 0 ? -1 : 1 + static_cast<int>(pick(12));
            if (v->getType() == Value::Type::STRING)
                *v = Value(otherMonth(v->asString(), shift));
            else
                *v = Value(v->asDouble() + shift * 31.0 * 86400.0);
            detail = "another month at \"" + p.key + "\"";
            return out;
        }
        case 7: {  // another player's id
            // Only ids held as strings count; a numeric id is left to the other rules.
            auto ids = placesWhere(
                [](const Place& p) { return p.type == Value::Type::STRING && looksLikeId(p.key); });
            if (ids.empty())
                break;
            const Place& p = *ids[pick(ids.size())];
            static const char* const kOthers[] = {"1000002", "1000001", "9999999999", "0", "00", "02"};
            *at(out, p.path) = Value(kOthers[pick(std::size(kOthers))]);
            detail = "another player's id at \"" + p.key + "\"";
            return out;
        }
        default:
            break;
    }
    // Nothing of the rule's kind in the value: a member of the wrong type at the root.
    detail = "wrong type of the whole answer";
    return Value(ValueVector{Value("hostile")});
}

}  // namespace javaside
