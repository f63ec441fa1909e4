#pragma once
#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/base/Value.h"
#include "utils/QMtm.h"

// Type-checked reads of the design tables and save files: a member that is missing, null or of another
// JSON kind is absent, so callers keep their default and never reach the JSON library's unchecked
// getters.
//
// Integers: only a JSON integer is one (a real, even 3.0, is a data error and reads as absent). One
// above the int64 range stops at its top, and a narrower field takes the value clamped into its range:
// a damaged number never wraps into another, plausible one. Replies of the Java side read numbers by
// their own rule, in JsonRead::Reply below.
namespace JsonRead {

// The member when it is present and not null.
inline const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull())
        return nullptr;
    return &it->value;
}

// The value clamped into T's range.
template <class T>
T clampTo(int64_t v) {
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (std::numeric_limits<T>::max() < std::numeric_limits<int64_t>::max() &&
        v > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// A JSON integer itself (an array element, say).
inline bool asInt(const rapidjson::Value& v, int64_t& out) {
    if (v.IsInt64()) {
        out = v.GetInt64();
        return true;
    }
    if (v.IsUint64()) {
        out = std::numeric_limits<int64_t>::max();
        return true;
    }
    return false;
}

inline bool getInt(const rapidjson::Value& object, const char* key, int64_t& out) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && asInt(*v, out);
}

inline int64_t intOr(const rapidjson::Value& object, const char* key, int64_t fallback) {
    int64_t v = fallback;
    return getInt(object, key, v) ? v : fallback;
}

// The integer clamped into T, or the fallback when there is none.
template <class T>
T intAs(const rapidjson::Value& object, const char* key, T fallback = T(0)) {
    int64_t v = 0;
    return getInt(object, key, v) ? clampTo<T>(v) : fallback;
}

// Table fields: a present value of the right kind replaces the field; anything else keeps it.
template <class T>
void readInt(const rapidjson::Value& row, const char* key, T& field) {
    field = intAs<T>(row, key, field);
}

// Any JSON number.
inline bool getNumber(const rapidjson::Value& object, const char* key, double& out) {
    const rapidjson::Value* v = member(object, key);
    if (v == nullptr || !v->IsNumber())
        return false;
    out = v->GetDouble();
    return true;
}

inline double numberOr(const rapidjson::Value& object, const char* key, double fallback = 0) {
    double v = fallback;
    return getNumber(object, key, v) ? v : fallback;
}

// A number (integer or real) cut towards zero and clamped into T, or the fallback when there is none.
template <class T>
T numberAs(const rapidjson::Value& object, const char* key, T fallback = T(0)) {
    double d = 0;
    if (!getNumber(object, key, d))
        return fallback;
    if (d <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

inline std::string stringOr(const rapidjson::Value& object, const char* key,
                            const std::string& fallback = "") {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

inline void readString(const rapidjson::Value& row, const char* key, std::string& field) {
    field = stringOr(row, key, field);
}

// A sound of a table: the sounds ship as ".mp3", the tables still name some ".caf".
inline void readSound(const rapidjson::Value& row, const char* key, std::string& field) {
    readString(row, key, field);
    const size_t at = field.find(".caf");
    if (at != std::string::npos)
        field.replace(at, 4, ".mp3");
}

// An integer where exactly 1 means true.
inline bool getBool01(const rapidjson::Value& object, const char* key) {
    return intOr(object, key, 0) == 1;
}

// A text where exactly "YES" means true.
inline bool getYes(const rapidjson::Value& object, const char* key) {
    return stringOr(object, key) == "YES";
}

inline bool hasNumber(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsNumber();
}

inline bool hasString(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsString();
}

// The array member, or null.
inline const rapidjson::Value* array(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsArray() ? v : nullptr;
}

// The object member, or null.
inline const rapidjson::Value* object(const rapidjson::Value& parent, const char* key) {
    const rapidjson::Value* v = member(parent, key);
    return v != nullptr && v->IsObject() ? v : nullptr;
}

// The "entry" array of a document, or null.
inline const rapidjson::Value* entryArray(const rapidjson::Value& document) {
    return array(document, "entry");
}

// An engine value that holds a number; false for every other kind.
inline bool valueNumber(const engine::Value& v, double& out) {
    switch (v.getType()) {
        case engine::Value::Type::BYTE:
        case engine::Value::Type::INTEGER:
        case engine::Value::Type::FLOAT:
        case engine::Value::Type::DOUBLE:
            out = v.asDouble();
            return !std::isnan(out);
        default:
            return false;
    }
}

// A whole number of an engine value (a real is cut towards zero), saturated to the int64 range.
inline bool valueInt(const engine::Value& v, int64_t& out) {
    double d = 0;
    if (!valueNumber(v, d))
        return false;
    if (d >= 9.2e18)
        out = std::numeric_limits<int64_t>::max();
    else if (d <= -9.2e18)
        out = std::numeric_limits<int64_t>::min();
    else
        out = static_cast<int64_t>(d);
    return true;
}

}  // namespace JsonRead

// Type-checked reads of what the Java side sends and of the social save files. Every reply is outside
// input: a key that is missing, null or of another kind is reported absent, and nothing reaches an
// unchecked getter. Unlike the file rule above, a number of either kind is one: a real is cut towards
// zero and every number is saturated into the target's range.
namespace JsonRead::Reply {

// ---------------------------------------------------------------- engine values

inline bool isNumber(const engine::Value& v) {
    switch (v.getType()) {
        case engine::Value::Type::BYTE:
        case engine::Value::Type::INTEGER:
        case engine::Value::Type::FLOAT:
        case engine::Value::Type::DOUBLE:
            return std::isfinite(v.asDouble());
        default:
            return false;
    }
}

// A whole number (a real is cut towards zero), saturated to the int32 range.
inline bool getInt(const engine::Value& v, int32_t& out) {
    if (!isNumber(v))
        return false;
    const double d = v.asDouble();
    if (d >= 2147483647.0)
        out = std::numeric_limits<int32_t>::max();
    else if (d <= -2147483648.0)
        out = std::numeric_limits<int32_t>::min();
    else
        out = static_cast<int32_t>(d);
    return true;
}

inline bool getDouble(const engine::Value& v, double& out) {
    if (!isNumber(v))
        return false;
    out = v.asDouble();
    return true;
}

inline int32_t intOr(const engine::ValueMap& map, const std::string& key, int32_t fallback = 0) {
    int32_t v = fallback;
    return getInt(engine::lookup(map, key), v) ? v : fallback;
}

inline double doubleOr(const engine::ValueMap& map, const std::string& key, double fallback = 0) {
    double v = fallback;
    return getDouble(engine::lookup(map, key), v) ? v : fallback;
}

inline std::string stringOr(const engine::ValueMap& map, const std::string& key,
                            const std::string& fallback = "") {
    const engine::Value& v = engine::lookup(map, key);
    return v.getType() == engine::Value::Type::STRING ? v.asString() : fallback;
}

// Only a bool true; a missing "success" reads as false.
inline bool isTrue(const engine::ValueMap& map, const std::string& key) {
    const engine::Value& v = engine::lookup(map, key);
    return v.getType() == engine::Value::Type::BOOLEAN && v.asBool();
}

inline bool has(const engine::ValueMap& map, const std::string& key) {
    return !engine::lookup(map, key).isNull();
}

// Null when the key is missing or holds another kind.
inline const engine::ValueMap* mapAt(const engine::ValueMap& map, const std::string& key) {
    const engine::Value& v = engine::lookup(map, key);
    return v.getType() == engine::Value::Type::MAP ? &v.asValueMap() : nullptr;
}

inline const engine::ValueVector* vectorAt(const engine::ValueMap& map, const std::string& key) {
    const engine::Value& v = engine::lookup(map, key);
    return v.getType() == engine::Value::Type::VECTOR ? &v.asValueVector() : nullptr;
}

inline const engine::ValueMap* asMap(const engine::Value& v) {
    return v.getType() == engine::Value::Type::MAP ? &v.asValueMap() : nullptr;
}

// ---------------------------------------------------------------- JSON

inline bool getInt(const rapidjson::Value& object, const char* key, int32_t& out) {
    const rapidjson::Value* v = member(object, key);
    if (v == nullptr || !v->IsNumber())
        return false;
    if (v->IsInt64()) {
        const int64_t i = v->GetInt64();
        out = i > INT32_MAX ? INT32_MAX : (i < INT32_MIN ? INT32_MIN : static_cast<int32_t>(i));
        return true;
    }
    if (v->IsUint64()) {
        out = INT32_MAX;
        return true;
    }
    const double d = v->GetDouble();
    if (!std::isfinite(d))
        return false;
    out = d >= 2147483647.0 ? INT32_MAX : (d <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(d));
    return true;
}

inline bool getDouble(const rapidjson::Value& object, const char* key, double& out) {
    const rapidjson::Value* v = member(object, key);
    if (v == nullptr || !v->IsNumber() || !std::isfinite(v->GetDouble()))
        return false;
    out = v->GetDouble();
    return true;
}

inline bool getString(const rapidjson::Value& object, const char* key, std::string& out) {
    const rapidjson::Value* v = member(object, key);
    if (v == nullptr || !v->IsString())
        return false;
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

inline int32_t intOr(const rapidjson::Value& object, const char* key, int32_t fallback = 0) {
    int32_t v = fallback;
    return getInt(object, key, v) ? v : fallback;
}

inline double doubleOr(const rapidjson::Value& object, const char* key, double fallback = 0) {
    double v = fallback;
    return getDouble(object, key, v) ? v : fallback;
}

using JsonRead::stringOr;

inline int32_t clampInt(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// ---------------------------------------------------------------- times

// Unix seconds to a time point, cut to whole seconds or to whole milliseconds; what is not finite
// gives the epoch, what lies beyond the range of a point is clamped to it.
inline QMTime timeFromWholeSeconds(double seconds) {
    if (!std::isfinite(seconds))
        return QMTime();
    const double s = seconds > 9.2e9 ? 9.2e9 : (seconds < -9.2e9 ? -9.2e9 : seconds);
    return QMTime(std::chrono::nanoseconds(static_cast<int64_t>(s) * 1000000000LL));
}

inline QMTime timeFromWholeMillis(double seconds) {
    if (!std::isfinite(seconds))
        return QMTime();
    const double s = seconds > 9.2e9 ? 9.2e9 : (seconds < -9.2e9 ? -9.2e9 : seconds);
    return QMTime(std::chrono::nanoseconds(static_cast<int64_t>(s * 1000.0) * 1000000LL));
}

// Seconds with millisecond precision.
inline double secondsOf(const QMTime& point) {
    const int64_t millis = point.time_since_epoch().count() / 1000000LL;
    return static_cast<double>(millis) / 1000.0;
}

}  // namespace JsonRead::Reply
