/*
 * Implements a tagged union that owns its strings and containers through heap pointers, with small
 * kinds stored in place. The tag decides which union member may be read, so each constructor,
 * copy, move and clear() sets both together. The converters switch on the tag and fall back to
 * zero, false or empty text, with numbers clamped on the way to int. Text output for doubles and
 * floats goes through shortestText(), which getDescription() also reaches through asString().
 */
#include "engine/base/Value.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace engine {

// The shared NONE value that lookup() returns for a missing key.
const Value Value::Null;

namespace {

int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);  // truncation toward zero
}

// Reads a leading decimal integer and ignores what follows: "12px" gives 12, "3.7" gives 3 and
// "abc" gives 0. Where long is wider than int the two comparisons clamp; beyond the range of long,
// strtol itself has already saturated.
int intFromText(const std::string& s) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str()) return 0;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double doubleFromText(const std::string& s) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // No number at the start gives 0; trailing text after a number is ignored, so "1.5x" gives
    // 1.5.
    if (end == s.c_str()) return 0.0;
    return v;
}

// Escapes quotes and backslashes and nothing else; a newline in the text goes out unchanged.
void appendEscaped(std::ostringstream& out, const std::string& s) {
    out << '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out << '\\';
        out << c;
    }
    out << '"';
}

}  // namespace

// Tries 1 to 17 significant digits and stops at the first text that parses back to the same
// double; 17 are enough for any finite double. 0.1 stops at "0.1", while 100.0 stops at one digit
// as "1e+02", so whole numbers may come out in exponent form.
std::string shortestText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

// Compares as float, where 9 digits are enough. 0.1f gives "0.1" here; through the double overload
// the same value would need many more digits, because its widened form is not the double 0.1.
std::string shortestText(float v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[64];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

Value::Value() = default;
Value::Value(uint8_t v) : type_(Type::BYTE) { field_.byteVal = v; }
Value::Value(int v) : type_(Type::INTEGER) { field_.intVal = v; }
// Values above INT_MAX are stored as INT_MAX, not wrapped to a negative number.
Value::Value(unsigned v) : type_(Type::INTEGER) { field_.intVal = v > INT_MAX ? INT_MAX : static_cast<int>(v); }
Value::Value(float v) : type_(Type::FLOAT) { field_.floatVal = v; }
Value::Value(double v) : type_(Type::DOUBLE) { field_.doubleVal = v; }
Value::Value(bool v) : type_(Type::BOOLEAN) { field_.boolVal = v; }
// A null pointer becomes an empty STRING, not NONE.
Value::Value(const char* v) : type_(Type::STRING) { field_.strVal = new std::string(v ? v : ""); }
Value::Value(const std::string& v) : type_(Type::STRING) { field_.strVal = new std::string(v); }
Value::Value(std::string&& v) : type_(Type::STRING) { field_.strVal = new std::string(std::move(v)); }
Value::Value(const ValueVector& v) : type_(Type::VECTOR) { field_.vecVal = new ValueVector(v); }
Value::Value(ValueVector&& v) : type_(Type::VECTOR) { field_.vecVal = new ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : type_(Type::MAP) { field_.mapVal = new ValueMap(v); }
Value::Value(ValueMap&& v) : type_(Type::MAP) { field_.mapVal = new ValueMap(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : type_(Type::INT_KEY_MAP) { field_.intMapVal = new ValueMapIntKey(v); }
Value::Value(ValueMapIntKey&& v) : type_(Type::INT_KEY_MAP) {
    field_.intMapVal = new ValueMapIntKey(std::move(v));
}
Value::Value(const Value& o) { copyFrom(o); }
Value::Value(Value&& o) noexcept : type_(o.type_), field_(o.field_) {
    // Both objects now hold the same pointer; resetting the source leaves one owner, so its
    // destructor frees nothing.
    o.type_ = Type::NONE;
    o.field_ = {};
}
Value::~Value() { clear(); }

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copying first matters when the source lives inside this value, such as an element of its
        // own vector: freeing the old container would destroy the source before it was read.
        Value copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        clear();
        type_ = o.type_;
        field_ = o.field_;
        o.type_ = Type::NONE;
        o.field_ = {};
    }
    return *this;
}

// Frees what the tag says is owned and returns to NONE, so a second call does nothing. Containers
// destroy their elements, which clears nested values in turn.
void Value::clear() {
    switch (type_) {
        case Type::STRING: delete field_.strVal; break;
        case Type::VECTOR: delete field_.vecVal; break;
        case Type::MAP: delete field_.mapVal; break;
        case Type::INT_KEY_MAP: delete field_.intMapVal; break;
        default: break;
    }
    type_ = Type::NONE;
    field_ = {};
}

// Makes a deep copy, so the two values share no storage. It overwrites the tag and field without
// freeing them, so the target must own nothing when it is called; the copy constructor meets this.
void Value::copyFrom(const Value& o) {
    type_ = o.type_;
    switch (o.type_) {
        case Type::STRING: field_.strVal = new std::string(*o.field_.strVal); break;
        case Type::VECTOR: field_.vecVal = new ValueVector(*o.field_.vecVal); break;
        case Type::MAP: field_.mapVal = new ValueMap(*o.field_.mapVal); break;
        case Type::INT_KEY_MAP: field_.intMapVal = new ValueMapIntKey(*o.field_.intMapVal); break;
        default: field_ = o.field_; break;
    }
}

// Clamps instead of wrapping: 300 gives 255 and -5 gives 0.
uint8_t Value::asByte() const {
    int v = asInt();
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

int Value::asInt() const {
    switch (type_) {
        case Type::BYTE: return field_.byteVal;
        case Type::INTEGER: return field_.intVal;
        case Type::FLOAT: return clampToInt(field_.floatVal);
        case Type::DOUBLE: return clampToInt(field_.doubleVal);
        case Type::BOOLEAN: return field_.boolVal ? 1 : 0;
        // Text is parsed as an integer, not by way of double, so "1e3" gives 1 here but 1000 from
        // asDouble().
        case Type::STRING: return intFromText(*field_.strVal);
        default: return 0;
    }
}

// Negative values give 0, and since asInt() comes first the result never exceeds INT_MAX.
unsigned Value::asUnsignedInt() const {
    int v = asInt();
    return v < 0 ? 0u : static_cast<unsigned>(v);
}

double Value::asDouble() const {
    switch (type_) {
        case Type::BYTE: return field_.byteVal;
        case Type::INTEGER: return field_.intVal;
        case Type::FLOAT: return field_.floatVal;
        case Type::DOUBLE: return field_.doubleVal;
        case Type::BOOLEAN: return field_.boolVal ? 1.0 : 0.0;
        case Type::STRING: return doubleFromText(*field_.strVal);
        default: return 0.0;
    }
}

// A FLOAT is returned as stored; other kinds pass through double and may round, as the integer
// 16777217 becomes 16777216.
float Value::asFloat() const {
    if (type_ == Type::FLOAT) return field_.floatVal;
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (type_) {
        case Type::BYTE: return field_.byteVal != 0;
        case Type::INTEGER: return field_.intVal != 0;
        case Type::FLOAT: return field_.floatVal != 0.0f;
        case Type::DOUBLE: return field_.doubleVal != 0.0;
        case Type::BOOLEAN: return field_.boolVal;
        case Type::STRING: {
            const std::string& s = *field_.strVal;
            // Only these three texts are false. The comparison is exact, so "0.0", "False" and " "
            // are true.
            return !(s.empty() || s == "0" || s == "false");
        }
        default: return false;
    }
}

// NONE and the containers give empty text; getDescription() is the one that spells them out.
std::string Value::asString() const {
    switch (type_) {
        case Type::BYTE: return std::to_string(field_.byteVal);
        case Type::INTEGER: return std::to_string(field_.intVal);
        case Type::FLOAT: return shortestText(field_.floatVal);
        case Type::DOUBLE: return shortestText(field_.doubleVal);
        case Type::BOOLEAN: return field_.boolVal ? "true" : "false";
        case Type::STRING: return *field_.strVal;
        default: return "";
    }
}

const ValueVector& Value::asValueVector() const {
    // A static, because the caller gets a reference that must outlive this call.
    static const ValueVector empty;
    return type_ == Type::VECTOR ? *field_.vecVal : empty;
}
const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return type_ == Type::MAP ? *field_.mapVal : empty;
}
const ValueMapIntKey& Value::asIntKeyMap() const {
    static const ValueMapIntKey empty;
    return type_ == Type::INT_KEY_MAP ? *field_.intMapVal : empty;
}

// Only NONE turns into a vector; an INTEGER, for example, keeps its value and writes to the
// returned vector are lost to it.
ValueVector& Value::asValueVector() {
    if (type_ == Type::NONE) *this = Value(ValueVector{});
    if (type_ == Type::VECTOR) return *field_.vecVal;
    thread_local ValueVector scratch;
    // The scratch is shared by all values on the thread and emptied here, so a reference from an
    // earlier mismatched call loses its contents.
    scratch.clear();
    return scratch;
}
ValueMap& Value::asValueMap() {
    if (type_ == Type::NONE) *this = Value(ValueMap{});
    if (type_ == Type::MAP) return *field_.mapVal;
    thread_local ValueMap scratch;
    scratch.clear();
    return scratch;
}
ValueMapIntKey& Value::asIntKeyMap() {
    if (type_ == Type::NONE) *this = Value(ValueMapIntKey{});
    if (type_ == Type::INT_KEY_MAP) return *field_.intMapVal;
    thread_local ValueMapIntKey scratch;
    scratch.clear();
    return scratch;
}

// Kinds must match before contents count: INTEGER 1 and DOUBLE 1.0 differ. Containers compare
// element by element through this same operator, and a NaN is unequal even to itself.
bool Value::operator==(const Value& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::NONE: return true;
        case Type::BYTE: return field_.byteVal == o.field_.byteVal;
        case Type::INTEGER: return field_.intVal == o.field_.intVal;
        case Type::FLOAT: return field_.floatVal == o.field_.floatVal;
        case Type::DOUBLE: return field_.doubleVal == o.field_.doubleVal;
        case Type::BOOLEAN: return field_.boolVal == o.field_.boolVal;
        case Type::STRING: return *field_.strVal == *o.field_.strVal;
        case Type::VECTOR: return *field_.vecVal == *o.field_.vecVal;
        case Type::MAP: return *field_.mapVal == *o.field_.mapVal;
        case Type::INT_KEY_MAP: return *field_.intMapVal == *o.field_.intMapVal;
    }
    return false;
}

// Recurses through containers and quotes strings, so a vector of "a", 1 and NONE prints as ["a",
// 1, null]. Maps print in ascending key order, which keeps the text stable between runs.
std::string Value::getDescription() const {
    std::ostringstream out;
    switch (type_) {
        case Type::NONE: out << "null"; break;
        case Type::STRING: appendEscaped(out, *field_.strVal); break;
        case Type::VECTOR: {
            out << '[';
            bool first = true;
            for (const Value& v : *field_.vecVal) {
                if (!first) out << ", ";
                first = false;
                out << v.getDescription();
            }
            out << ']';
            break;
        }
        case Type::MAP: {
            out << '{';
            bool first = true;
            for (const auto& [k, v] : *field_.mapVal) {
                if (!first) out << ", ";
                first = false;
                appendEscaped(out, k);
                out << ": " << v.getDescription();
            }
            out << '}';
            break;
        }
        case Type::INT_KEY_MAP: {
            out << '{';
            bool first = true;
            for (const auto& [k, v] : *field_.intMapVal) {
                if (!first) out << ", ";
                first = false;
                // Integer keys go out without quotes, which tells this kind from a string-keyed
                // map unless it is empty.
                out << k << ": " << v.getDescription();
            }
            out << '}';
            break;
        }
        default: out << asString(); break;
    }
    return out.str();
}

// The reference points into the map when the key exists, so it lasts only as long as that entry.
const Value& lookup(const ValueMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

}  // namespace engine
