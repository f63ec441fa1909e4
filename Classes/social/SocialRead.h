#pragma once
#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "data/JsonRead.h"
#include "engine/base/Value.h"
#include "utils/QMtm.h"

// Type-checked reads of what the Java side sends and of the social save files. Every reply is outside
// input: a key that is missing, null or of another kind is reported absent, numbers are saturated into
// the target's range, and nothing reaches an unchecked getter.
namespace SocialRead {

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
// Members, arrays and objects are found with JsonRead's helpers; only the number rule differs: a real
// is cut towards zero here, where JsonRead takes only JSON integers.

inline bool getInt(const rapidjson::Value& object, const char* key, int32_t& out) {
    const rapidjson::Value* v = JsonRead::member(object, key);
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
    const rapidjson::Value* v = JsonRead::member(object, key);
    if (v == nullptr || !v->IsNumber() || !std::isfinite(v->GetDouble()))
        return false;
    out = v->GetDouble();
    return true;
}

inline bool getString(const rapidjson::Value& object, const char* key, std::string& out) {
    const rapidjson::Value* v = JsonRead::member(object, key);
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

inline std::string stringOr(const rapidjson::Value& object, const char* key,
                            const std::string& fallback = "") {
    std::string v;
    return getString(object, key, v) ? v : fallback;
}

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

}  // namespace SocialRead
